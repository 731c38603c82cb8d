// The speech model list over a model folder of the test's own: choosing, the buttons of each
// state, a download that fails and one that really installs.

#include <QPushButton>
#include <QTest>

#include <fstream>
#include <memory>

#include "PaneHost.h"
#include "SoundPaneRig.h"
#include "quillaro/camera/ModelList.h"
#include "quillaro/camera/ModelRow.h"
#include "quillaro/camera/ModelsSection.h"
#include "quillaro/engine/SpeechModelStore.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/SymbolView.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;
using S = ModelInstallState;

namespace {

// Searches the list's rows in order and gives nullptr when no row has that model. The tests use
// the result without checking it, so a model missing from the list would crash them instead of
// failing a check.
ModelRow* rowOf(ModelList& list, SpeechModel model) {
    for (ModelRow* row : list.rows()) {
        if (row->model() == model) return row;
    }
    return nullptr;
}

// A model folder holding one file of that many bytes, as a download cut off half way leaves it.
void leaveHalfAFolder(SpeechModel model, std::size_t bytes) {
    // The folder name is built from the asset's marker: for balanced it comes to
    // en-us-script_general.psmodel, the name the failed install test spells out. The models
    // directory is dereferenced unchecked, so init() must have set the data folder first.
    const auto folder = *ModelStore::modelsDirectory() / ("en-us-" + asset(model).marker + ".psmodel");
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and has its full length when the function returns.
    std::ofstream(folder / "words.dict") << std::string(bytes, 'x');
}

// Member order matters. The list refers to the session, the settings and the table, so all of
// these are made before it. The host, declared last, is destroyed first and takes the list with
// it, since adding the list to the host's layout makes it the host's child.
struct ListRig {
    SettingsRig settings;
    SessionRig session;
    ModelStateTable states;
    ModelList* list = new ModelList(*session, settings.settings, states);
    PaneHost host{{list}, 420, AppPalette::window};

    // The table is filled after the list was built, so the rows show these states only because the
    // list follows changes to the table.
    explicit ListRig(ModelStates initial = {}) { states.setStates(std::move(initial)); }
};

}  // namespace

class ModelListTests : public QObject {
    Q_OBJECT
private slots:
    // Each test installs into a model folder of its own.
    void init() {
        data_ = std::make_unique<ScratchFolder>();
        // Qt Test runs init() before each test, so the variable is set before any rig asks for the
        // models directory. It stays set after cleanup(), until the next init() overwrites it.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data_->path().string()));
    }
    void cleanup() { data_.reset(); }

    void theListShowsEachStateAndTheChosenModel() {
        // One entry for each state under test, and none for accurate, so that the same picture
        // also covers a model the table knows nothing of.
        ListRig rig({{SpeechModel::lowLatency, S{S::Installed{9'900'000}}}, {SpeechModel::balanced, S{S::Partial{4096}}}});
        rig.settings.settings.setModel(SpeechModel::balanced);
        const auto shots = captureLightAndDark(rig.host, "camera", "model-list");
        ModelRow* low = rowOf(*rig.list, SpeechModel::lowLatency);
        ModelRow* balanced = rowOf(*rig.list, SpeechModel::balanced);
        ModelRow* accurate = rowOf(*rig.list, SpeechModel::accurate);
        QVERIFY(!low->installedMark()->isHidden());
        QVERIFY(low->button()->isHidden());
        QCOMPARE(low->installedMark()->toolTip(), QStringLiteral("Downloaded and ready to use"));
        QCOMPARE(balanced->button()->text(), QStringLiteral("Resume"));
        QCOMPARE(balanced->button()->toolTip(), QStringLiteral("Finish downloading Balanced"));
        QCOMPARE(accurate->button()->text(), QStringLiteral("Download"));  // no entry: missing
        QCOMPARE(balanced->mark()->toolTip(), QStringLiteral("This model is in use"));
        QCOMPARE(accurate->mark()->toolTip(), QStringLiteral("Use this model"));
        for (const auto& [shot, scheme] : {std::pair{&shots.light, AppAppearanceScheme::light},
                                           std::pair{&shots.dark, AppAppearanceScheme::dark}}) {
            // The picture is of the whole host, so the mark's own corner has to be mapped to the
            // host's coordinates before its rectangle can be looked up there.
            const QRect chosen(balanced->mark()->mapTo(&rig.host, QPoint()), balanced->mark()->size());
            QVERIFY(pixelsLike(*shot, chosen, AppPalette::accent.resolved(scheme), 40) > 10);
            const QRect check(low->installedMark()->mapTo(&rig.host, QPoint()), low->installedMark()->size());
            // Green is compared as one colour in both pictures, while the accent above is resolved
            // for each scheme.
            QVERIFY(pixelsLike(*shot, check, AppPalette::green.colour(), 30) > 10);
        }
        QVERIFY(rig.list->failure()->isHidden());
    }

    void aClickOnARowChoosesItsModelAndInstallsNothing() {
        ListRig rig;
        rig.host.show();
        ModelRow* accurate = rowOf(*rig.list, SpeechModel::accurate);
        QTest::mouseClick(accurate, Qt::LeftButton, {}, QPoint(60, 8));  // on its title
        QCOMPARE(rig.settings.settings.model(), SpeechModel::accurate);
        // The empty fallback makes a missing key fail the comparison, so this proves that the
        // choice was written out as well as held in memory.
        QCOMPARE(rig.settings.stored().value("model", std::string()), std::string("accurate"));
        // A second place on the row that is already chosen, 40 pixels right of its middle. Nothing
        // is checked straight after it, but a load started here would show in the counts at the
        // end.
        QTest::mouseClick(accurate, Qt::LeftButton, {}, QPoint(accurate->width() / 2 + 40, accurate->height() / 2));
        QTest::mouseClick(rowOf(*rig.list, SpeechModel::lowLatency)->mark(), Qt::LeftButton);
        QCOMPARE(rig.settings.settings.model(), SpeechModel::lowLatency);
        QVERIFY(std::holds_alternative<session_phase::Idle>(rig.session->phase()));
        // Counting loads for each model also catches an install that had begun and finished before
        // the phase was looked at.
        for (const SpeechModel model : allCases<SpeechModel>()) QCOMPARE(rig.session.speech.loads(model), 0);
    }

    void whileAModelLoadsEveryButtonWaitsAndAFailedInstallStillReadsTheFolder() {
        ListRig rig;
        rig.host.show();
        leaveHalfAFolder(SpeechModel::balanced, 8192);  // on disk, not yet in the table
        // Both calls must come before the click. Without the hold, the load could be over before
        // the Loading phase and the disabled buttons are checked; the failure is set up now and
        // shows itself once the loads are released.
        rig.session.speech.holdLoads();
        rig.session.speech.failNextLoad(SpeechModel::balanced, "Not enough space for the speech model");
        QTest::mouseClick(rowOf(*rig.list, SpeechModel::balanced)->button(), Qt::LeftButton);
        QVERIFY(std::holds_alternative<session_phase::Loading>(rig.session->phase()));
        for (ModelRow* row : rig.list->rows()) QVERIFY(!row->button()->isEnabled());
        // The other rows can still be chosen meanwhile.
        QTest::mouseClick(rowOf(*rig.list, SpeechModel::accurate), Qt::LeftButton, {}, QPoint(60, 8));
        QCOMPARE(rig.settings.settings.model(), SpeechModel::accurate);

        rig.session.speech.releaseLoads();
        QVERIFY(waitUntil([&] { return std::holds_alternative<session_phase::Failed>(rig.session->phase()); }, 10000));
        // The table began empty, so three entries mean that a whole reading of the folder has
        // arrived. It has a wait of its own because the session's failure may be seen before that
        // reading is in.
        QVERIFY(waitUntil([&] { return rig.states.states().size() == 3; }, 5000));
        // The expected size is measured from the folder with the store's own function and not
        // written as 8192, so the check doesn't depend on how a folder's size is counted.
        QCOMPARE(rig.states.state(SpeechModel::balanced), (S{S::Partial{ModelStore::size(
                                                               *ModelStore::modelsDirectory() / "en-us-script_general.psmodel")}}));
        QCOMPARE(rowOf(*rig.list, SpeechModel::balanced)->button()->text(), QStringLiteral("Resume"));
        for (ModelRow* row : rig.list->rows()) QVERIFY(row->button()->isEnabled());
        QVERIFY(!rig.list->failure()->isHidden());
        QCOMPARE(rig.list->failure()->text(), QStringLiteral("Not enough space for the speech model"));
        const auto shots = captureLightAndDark(rig.host, "camera", "model-list-failed");
        const QRect failure(rig.list->failure()->mapTo(&rig.host, QPoint()), rig.list->failure()->size());
        QVERIFY(pixelsLike(shots.light, failure, AppPalette::red.colour(), 60) > 20);
        QVERIFY(pixelsLike(shots.dark, failure, AppPalette::red.colour(), 60) > 20);
    }

    void aRealDownloadInstallsTheModelIntoTheModelFolder() {
        SettingsRig settings;
        AudioTap tap;
        // The session is made for balanced while the test downloads low latency, so the install
        // must follow the row that was clicked and not the session's first model.
        CuelineSession session(Script(""), SpeechModel::balanced, tap);  // the real recogniser
        ModelStateTable states;
        // The folder init() chose is still empty here, so the reading finds nothing installed and
        // the low latency row offers Download.
        states.setStates(ModelsSection::installStates());
        ModelList list(session, settings.settings, states);
        list.show();
        ModelRow* low = rowOf(list, SpeechModel::lowLatency);
        QCOMPARE(low->button()->text(), QStringLiteral("Download"));
        QTest::mouseClick(low->button(), Qt::LeftButton);
        // This fetches a real model, so it needs a network and allows two minutes.
        QVERIFY(waitUntil([&] { return states.state(SpeechModel::lowLatency).isInstalled(); }, 120000));
        QVERIFY(std::holds_alternative<session_phase::Ready>(session.phase()));
        QVERIFY(!low->installedMark()->isHidden());
        QVERIFY(low->button()->isHidden());
        QVERIFY(ModelInventory::location(SpeechModel::lowLatency).has_value());
        // Balanced must still be missing: installing one model leaves the others' entries as they
        // were.
        QCOMPARE(states.state(SpeechModel::balanced), S{S::Missing{}});
    }

private:
    std::unique_ptr<ScratchFolder> data_;
};

QUILLARO_WIDGET_TEST_MAIN(ModelListTests)
#include "ModelListTests.moc"
