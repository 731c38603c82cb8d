// The take notice on the real take controller and recorder: its labels, the failure over the
// saved report, Dismiss, Show last recording through the file manager, and both capsules.

#include <QTest>

#include "TakeTestSupport.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/SmallButton.h"
#include "quillaro/kit/testing/FakeFileManager.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/takes/TakeNotice.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Exercises a TakeNotice in two layers, first its static text and content choices without a
// widget, then a live one. The rig attaches a notice to the controller and gives it a folder and a
// take count, so its sentences are predictable. Tests feed it from two sides, a saved file through
// setSaved and a failure through the controller's phase or the recorder, then read back what it
// shows, its button and its pixels. Changes of content can fade, so tests that depend on the end
// of a fade poll for it.
struct NoticeRig : TakeRig {
    // make() has to come first, because the next line dereferences controller. The default
    // FileReveal serves the tests that don't press Show last recording.
    explicit NoticeRig(FileReveal reveal = FileReveal()) {
        make();
        notice = std::make_unique<TakeNotice>(*controller, std::move(reveal));
        notice->setFolder(folder / "Videos");
        notice->setTakeCount(3);
    }
    // The notice holds on to the controller kept in the base, so it goes before the base is torn
    // down.
    ~NoticeRig() { notice.reset(); }
    // The recorder's own failure: a camera take with the camera off.
    void failRecorder() { recorder.start(folder / "Takes", std::nullopt, hands.clock->wallNow()); }
    // The comparison is exact, so this holds once the fade has landed on its end value, not while
    // it is merely close to it.
    bool settled(double presence) { return eventually([&] { return notice->presence() == presence; }); }

    std::unique_ptr<TakeNotice> notice;
};

}  // namespace

class TakeNoticeTests : public QObject {
    Q_OBJECT
private slots:
    // A count of 0 or below drops the number from the sentence, and only the last part of the
    // folder path is named, so /home/ada/Videos reads as Videos.
    void theLabelCountsTakesFromOne() {
        for (const auto& [count, sentence] : std::vector<std::pair<int, QString>>{
                 {0, "Take saved to Videos"}, {-1, "Take saved to Videos"}, {3, "Take 3 saved to Videos"}})
            QCOMPARE(TakeNotice::savedSentence(count, "/home/ada/Videos"), sentence);
        using Content = TakeNotice::Content;
        // The same saved path goes in with a failed and with an idle phase, which shows that a
        // failure takes precedence over the report and that the report needs no particular phase
        // of its own.
        const std::optional<std::filesystem::path> saved("/home/ada/Videos/Talk.mov");
        QCOMPARE(TakeNotice::content(take_phase::Failed{"x"}, saved), Content::failure);
        QCOMPARE(TakeNotice::content(take_phase::Idle{}, saved), Content::saved);
        QCOMPARE(TakeNotice::content(take_phase::Running{}, std::nullopt), Content::none);
    }

    void aFailureHidesTheSavedReportUntilDismissed() {
        NoticeRig rig;
        rig.notice->show();
        QCOMPARE(rig.notice->shown(), TakeNotice::Content::none);
        rig.notice->setSaved(rig.folder / "Videos" / "Talk.mov");
        QCOMPARE(rig.notice->shown(), TakeNotice::Content::saved);
        QCOMPARE(rig.notice->text(), QStringLiteral("Take 3 saved to Videos"));

        // A failure can sit in two places, the recorder and the controller's phase. Both are set
        // here because Dismiss has to clear both.
        rig.failRecorder();
        QVERIFY(rig.recorder.failure());
        rig.controller->setPhase(take_phase::Failed{"The camera stopped.\nCheck its cable.\nThen try again."});
        QCOMPARE(rig.notice->shown(), TakeNotice::Content::failure);
        QCOMPARE(rig.notice->button()->text(), QStringLiteral("Dismiss"));
        // At most two lines of the message.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Labels replaced by the change of content may still be waiting for deferred deletion, and
        // findChildren would count them too. With those flushed, the three-line message leaves 2
        // labels.
        QCOMPARE(rig.notice->findChildren<KitLabel*>().size(), qsizetype(2));
        QTest::mouseClick(rig.notice->button(), Qt::LeftButton);
        QVERIFY(rig.is<take_phase::Idle>());
        QCOMPARE(rig.recorder.failure(), std::nullopt);
        // The saved path outlives the failure, so dismissing brings the report back without
        // another setSaved.
        QCOMPARE(rig.notice->shown(), TakeNotice::Content::saved);

        // A phase that has moved on is left as it is; only the recorder's failure goes.
        rig.failRecorder();
        rig.controller->setPhase(take_phase::Running{});
        rig.notice->dismiss();
        QVERIFY(rig.is<take_phase::Running>());
        QCOMPARE(rig.recorder.failure(), std::nullopt);

        // A long message widens the capsule instead of wrapping.
        rig.controller->setPhase(take_phase::Failed{std::string(40, 'x') + " the recording could not be written to the disk"});
        // The message is 87 characters without a line break, 40 of them a single unbroken word, so
        // the width has to come from the text.
        QVERIFY(rig.notice->width() > 500);

        // Both sources must be emptied. Going idle alone would bring the report on Talk.mov back.
        rig.controller->setPhase(take_phase::Idle{});
        rig.notice->setSaved(std::nullopt);
        // The capsule fades out, then goes.
        QVERIFY(eventually([&] { return rig.notice->shown() == TakeNotice::Content::none; }));
        QCOMPARE(rig.notice->presence(), 0.0);
        QVERIFY(!rig.notice->isVisible());
    }

    void showLastRecordingAsksTheFileManagerEvenForAMovedFile() {
        // The bus and the file manager are declared before the rig, so they outlive the notice
        // that talks to them.
        PrivateBus bus;
        QVERIFY(bus.isRunning());
        FakeFileManager manager(bus);
        NoticeRig rig(FileReveal(bus.connect(QStringLiteral("notice"))));
        // The test creates no file at this path. The space in the name makes the URI differ from
        // the plain path.
        const auto file = rig.folder / "Videos" / "Gone take.mov";
        rig.notice->setSaved(file);
        rig.notice->show();
        QCOMPARE(rig.notice->button()->text(), QStringLiteral("Show last recording"));
        QCOMPARE(rig.notice->button()->toolTip(), QString::fromStdString(file.string()));
        QTest::mouseClick(rig.notice->button(), Qt::LeftButton);
        // The request crosses the bus to the file manager, so its arrival is awaited rather than
        // checked straight after the click.
        QVERIFY(eventually([&] { return manager.shown().size() == 1; }));
        QCOMPARE(manager.shown()[0], FileReveal::uris({file}));
        QCOMPARE(rig.notice->shown(), TakeNotice::Content::saved);
    }

    void bothCapsulesLightAndDark() {
        NoticeRig rig;
        QWidget stage;
        stage.resize(520, 200);
        rig.notice->setParent(&stage);
        rig.notice->setSaved(rig.folder / "Videos" / "Talk.mov");
        stage.show();
        QVERIFY(rig.settled(1));
        // Centring waits until the notice has its content, since its width follows the text. A
        // notice 300 wide would land at x = 110 on the 520 wide stage.
        rig.notice->move((stage.width() - rig.notice->width()) / 2, 30);
        const Screenshots saved = captureLightAndDark(stage, "takes", "take-notice-saved");
        // capsuleRect() is in the notice's own coordinates, so the notice's position is added to
        // find the capsule in the picture of the stage.
        const QRect capsule(rig.notice->geometry().topLeft() + rig.notice->capsuleRect().topLeft(),
                            rig.notice->capsuleRect().size());
        QVERIFY(capsule.height() >= TakeNotice::minimumHeight);
        // A strip 24 wide, starting 12 in from the capsule's left edge, keeps the count of green
        // pixels to the symbol's place.
        const QRect symbol(capsule.left() + 12, capsule.top(), 24, capsule.height());
        QVERIFY(pixelsLike(saved.light, symbol, AppPalette::green.colour(), 40) > 10);
        QVERIFY(pixelsLike(saved.dark, capsule, AppPalette::accent.resolved(AppAppearanceScheme::dark), 40) > 40);
        QVERIFY(pixelsLike(saved.light, capsule, AppPalette::ink.resolved(AppAppearanceScheme::light), 60) > 60);

        rig.controller->setPhase(take_phase::Failed{"The camera stopped before the take was saved."});
        // The failure text has a different width from the saved one, so the notice is centred
        // again, and the capsule is measured afresh below.
        rig.notice->move((stage.width() - rig.notice->width()) / 2, 30);
        const Screenshots failed = captureLightAndDark(stage, "takes", "take-notice-failed");
        const QRect failure(rig.notice->geometry().topLeft() + rig.notice->capsuleRect().topLeft(),
                            rig.notice->capsuleRect().size());
        QVERIFY(pixelsLike(failed.dark, QRect(failure.left() + 12, failure.top(), 24, failure.height()),
                           AppPalette::orange.colour(), 40) > 10);
        // The stage is declared after the rig and is destroyed first, deleting its children with
        // it. Taking the notice out again leaves the rig's unique_ptr as its one owner.
        rig.notice->setParent(nullptr);
    }
};

QUILLARO_WIDGET_TEST_MAIN(TakeNoticeTests)
#include "TakeNoticeTests.moc"
