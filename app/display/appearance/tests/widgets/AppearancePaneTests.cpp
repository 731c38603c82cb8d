/*
 * Runs the whole pane on a scratch folder's settings and defaults, with the reading of install
 * states replaced by one that the tests count and control. Relaunching rebuilds the defaults and
 * the pane over the same file, so what survives must have been stored. The reading test swaps the
 * reading while the pane is alive, to make an older one finish after a newer one.
 */
#include <QScrollArea>
#include <QTest>

#include <future>
#include <memory>

#include "CanvasRig.h"
#include "quillaro/appearance/AppearancePane.h"
#include "quillaro/display/ColourControls.h"
#include "quillaro/display/CuelinePreview.h"
#include "quillaro/kit/CollapsibleSection.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

const char* const speech =
    "# Opening\n"
    "Good evening, and thank you all for coming tonight. We have waited a long time for this.\n\n"
    "# Closing\n"
    "There is still a great deal of work ahead of us.\n";

// Each model gets an entry, Missing at first, and then the given one is overwritten. Exactly one
// is installed, so a test can tell from the table which reading reached it.
ModelStates installedOnly(SpeechModel model) {
    ModelStates states;
    for (const auto m : allCases<SpeechModel>()) states.insert_or_assign(m, ModelInstallState{ModelInstallState::Missing{}});
    states.insert_or_assign(model, ModelInstallState{ModelInstallState::Installed{1000}});
    return states;
}

// The pane on real settings and the real user-defaults file of a scratch folder; `relaunch` makes
// the defaults and the pane again from that file, as the next launch does.
struct Pane {
    CanvasRig rig{speech};
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AppearancePane> view;
    // Atomic, because the readings that count themselves here run on worker threads while the test
    // looks on from the main one.
    std::atomic<int> reads{0};
    AppearanceControls::ReadStates readStates;

    Pane() {
        readStates = [this] {
            ++reads;
            return installedOnly(SpeechModel::balanced);
        };
        relaunch();
    }
    void relaunch() {
        // The old pane holds a reference to the old defaults, so it has to go before they are
        // replaced.
        view.reset();
        defaults = std::make_unique<UserDefaults>(rig.folder.path().toStdString() + "/config",
                                                  std::string(UserDefaults::standardDomain));
        // The service calls the member by way of a lambda, so a test can assign a new readStates
        // and the living pane uses it from its next reading on.
        view = std::make_unique<AppearancePane>(rig.session, rig.settings, rig.take, *defaults,
                                                AppearanceControls::Services{rig.timeline, [this] { return readStates(); }});
        view->resize(340, 900);
        view->show();
    }
    AppearanceControls& controls() { return *view->controls(); }
    // Lists the open sections in the pane's order, whereas the stored text is sorted by name:
    // type, colours, layout here is colours,layout,type there.
    QStringList open() {
        QStringList out;
        for (const auto id : AppearanceSections::all) {
            if (controls().section(id)->isOpen()) out << QString::fromStdString(AppearanceSections::identifier(id));
        }
        return out;
    }
    std::optional<std::string> stored() const { return defaults->stringValue("appearanceSections"); }
};

}  // namespace

class AppearancePaneTests : public QObject {
    Q_OBJECT
private slots:
    void openSectionsAreRememberedAcrossARelaunch() {
        Pane p;
        QCOMPARE(p.open(), (QStringList{"type", "layout"}));  // never stored: the defaults
        // Building and showing the pane writes nothing, so the key stays absent until the first
        // toggle.
        QCOMPARE(p.stored(), std::nullopt);
        p.controls().toggle(AppearanceSectionID::colours);
        QCOMPARE(p.stored(), std::optional<std::string>("colours,layout,type"));
        QCOMPARE(p.open(), (QStringList{"type", "colours", "layout"}));
        p.relaunch();
        QCOMPARE(p.open(), (QStringList{"type", "colours", "layout"}));

        // Closes the three open sections through their headers, the way a user does, which must
        // end in the same stored set as calling toggle directly.
        for (const auto id : {AppearanceSectionID::type, AppearanceSectionID::colours, AppearanceSectionID::layout})
            p.controls().section(id)->header()->click();
        QCOMPARE(p.stored(), std::optional<std::string>(""));
        p.relaunch();
        QCOMPARE(p.open(), QStringList{});  // an empty list stays all closed

        p.defaults->set("appearanceSections", "type, layout");  // written by hand: not trimmed
        p.relaunch();
        // The second name keeps its leading space and so matches no section, which leaves Layout
        // closed.
        QCOMPARE(p.open(), QStringList{"type"});
        p.defaults->set("appearanceSections", "speech,retired");  // a name of no section stays
        p.relaunch();
        p.controls().toggle(AppearanceSectionID::layout);
        QCOMPARE(p.stored(), std::optional<std::string>("layout,retired,speech"));
    }

    void theHeaderHidesThePaneAndLeavesTheSectionsAsTheyWere() {
        Pane p;
        QCOMPARE(p.view->header()->title()->text(), QStringLiteral("Appearance"));
        QCOMPARE(p.view->hideButton()->toolTip(), QStringLiteral("Hide appearance"));
        // Turned on first, so that the check after the click can't pass on a flag that was off all
        // along.
        p.rig.settings.setShowInspector(true);
        p.view->hideButton()->click();
        QVERIFY(!p.rig.settings.showInspector());
        QCOMPARE(p.stored(), std::nullopt);
    }

    void theInstallStatesAreReadOnEachAppearanceAndModelChangeAndALateReadingIsDropped() {
        Pane p;
        QVERIFY(waitUntil([&] { return p.controls().modelStates().state(SpeechModel::balanced).isInstalled(); }));
        // The pane has been shown once, hence one reading. The later ones add up as 2 and 3 for
        // the two model changes and 4 for the showing at the end.
        QCOMPARE(p.reads.load(), 1);
        p.rig.settings.setFontSize(80);  // not the model: nothing read
        QCoreApplication::processEvents();
        QCOMPARE(p.reads.load(), 1);

        // The first reading is slow and says low latency; the second, for the new model, says accurate.
        std::promise<void> slow;
        auto held = slow.get_future().share();
        // The reading holds its own share of the wait: a failed check must not leave it waiting on a
        // destroyed future.
        p.readStates = [&p, held] {
            // The count stands at 1 when this reading is put in place, so the first call to it
            // makes 2 and is the one held back.
            if (++p.reads == 2) {
                held.wait();
                return installedOnly(SpeechModel::lowLatency);
            }
            return installedOnly(SpeechModel::accurate);
        };
        p.rig.settings.setModel(SpeechModel::balanced);
        p.rig.settings.setModel(SpeechModel::accurate);
        // The newer reading must arrive while the older one is still waiting, which puts them in
        // the wrong order on purpose.
        QVERIFY(waitUntil([&] { return p.controls().modelStates().state(SpeechModel::accurate).isInstalled(); }));
        slow.set_value();
        // A dropped result leaves nothing to wait for, so the late reading simply gets 100 ms in
        // which it could do harm.
        QTest::qWait(100);
        QVERIFY2(p.controls().modelStates().state(SpeechModel::accurate).isInstalled(), "the overtaken reading is dropped");

        // Hiding makes any reading under way stale, and showing starts a new one.
        p.view->hide();
        p.view->show();
        QVERIFY(waitUntil([&] { return p.reads == 4; }));
    }

    void screenshotsWithColoursOpen() {
        Pane p;
        p.controls().toggle(AppearanceSectionID::colours);
        p.view->resize(340, 1400);
        QVERIFY(waitUntil([&] { return p.controls().section(AppearanceSectionID::colours)->height() > 200; }));
        QTest::qWait(400);  // the chevron's turn and the content's fade ended
        // The pane's 340 less 12 of padding on each side gives 316, and the height follows from
        // the display's shape: 316 × 720 / 1280 = 177.75.
        QCOMPARE(p.controls().preview()->previewSize(), QSizeF(316, 316.0 * 720 / 1280));
        QCOMPARE(p.controls().preview()->width(), 316);
        const auto shots = captureLightAndDark(*p.view, "appearance", "appearance-pane");
        // An empty place: the right of the header.
        QVERIFY(sameColour(colourAt(shots.light, {200, 22}), QColor(0xEF, 0xED, 0xE8)));
        QVERIFY(sameColour(colourAt(shots.dark, {200, 22}), QColor(0x22, 0x22, 0x25)));
        // The miniature is the cue display: its page colour inside the frame.
        const QPoint inside = p.controls().preview()->mapTo(p.view.get(), QPoint(308, 120));
        // The point lies 8 in from the preview's right edge and 120 down its 177.75, and the final
        // 6 allows a small difference in colour.
        QVERIFY(sameColour(colourAt(shots.light, inside), p.rig.settings.palette().background, 6));
        QVERIFY(p.controls().colours()->isVisible());
    }
};

QUILLARO_WIDGET_TEST_MAIN(AppearancePaneTests)
#include "AppearancePaneTests.moc"
