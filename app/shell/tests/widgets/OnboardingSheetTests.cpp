// The onboarding as a sheet: modal over its window and centred on it, closed by nothing but its
// presenter, Return pressing the primary button; and the entry's sheet over the receded main
// window, gone again once "Start Reading" is pressed.

#include <QPainter>
#include <QCloseEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/SheetBackdrop.h"
#include "quillaro/kit/SheetButton.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/MainWindowContent.h"
#include "quillaro/shell/OnboardingSheet.h"
#include "quillaro/takes/ConfettiBurst.h"
#include "support/AppFakes.h"
#include "support/OnboardingRig.h"

using namespace quillaro;
using namespace quillaro::test;
using Step = OnboardingState::Step;

namespace {

// The window with the sheet drawn where it stands over it, in one appearance.
QImage sheetOverWindow(QWidget& window, QWidget& sheet, AppAppearanceScheme scheme, const QString& name) {
    // Lives until the function returns, so both grabs below are drawn in the same scheme.
    ForcedAppearance forced(scheme);
    QApplication::processEvents();
    QImage image = window.grab().toImage();
    QPainter painter(&image);
    // The sheet is a window of its own, so grabbing the main window leaves it out. Subtracting the
    // two screen positions gives its place in the picture: a 640 wide sheet centred on a 1180 wide
    // window lands at x = 270.
    painter.drawPixmap(sheet.geometry().topLeft() - window.geometry().topLeft(), sheet.grab());
    // Painting has to end before the image is saved and handed back.
    painter.end();
    const QString suffix = scheme == AppAppearanceScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    image.save(QStringLiteral(QUILLARO_BINARY_DIR "/screenshots/shell/") + name + QLatin1Char('-') + suffix +
               QStringLiteral(".png"));
    return image;
}

}  // namespace

// The first test drives a sheet alone over a plain window, with the rig's inputs. The other two go
// through makeMainWindow and find the sheet among the window's children once the app asks for
// onboarding.
class OnboardingSheetTests : public QObject {
    Q_OBJECT
private slots:
    void onlyThePresenterClosesTheSheetAndReturnPressesThePrimaryButton() {
        quillaro::testing::OnboardingRig rig;
        rig.installs = quillaro::testing::OnboardingRig::Installs::held;
        // A held load keeps the session in Loading until releaseLoads, which leaves time to check
        // the disabled button.
        rig.held.holdLoads();
        QWidget window;
        window.setGeometry(100, 80, 1180, 720);
        window.show();
        OnboardingSheet sheet(rig.inputs(), &window);
        sheet.show();
        QCOMPARE(sheet.windowModality(), Qt::WindowModal);
        QVERIFY(sheet.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(sheet.width(), 640);
        QVERIFY(sheet.height() >= 560);
        // QRect centres are whole pixels, so rounding may put the two centres one apart.
        QVERIFY(std::abs(sheet.geometry().center().x() - window.geometry().center().x()) <= 1);
        QVERIFY(std::abs(sheet.geometry().center().y() - window.geometry().center().y()) <= 1);

        // Escape, a close request and reject() would each close a plain QDialog. All three are
        // tried in turn, and the sheet must stay visible after each.
        QTest::keyClick(&sheet, Qt::Key_Escape);
        QVERIFY(sheet.isVisible());
        // The window manager's close.
        QCloseEvent close;
        // Marks the event as sent by the window system. A close event made in the program is not
        // spontaneous, and a handler can tell the two apart.
        QSpontaneKeyEvent::setSpontaneous(&close);
        QApplication::sendEvent(&sheet, &close);
        QVERIFY(!close.isAccepted());
        QVERIFY(sheet.isVisible());
        sheet.reject();
        QVERIFY(sheet.isVisible());

        // Return takes the welcome step to the model step, and Enter then presses Download, which
        // starts the held load.
        QTest::keyClick(&sheet, Qt::Key_Return);
        QCOMPARE(rig.state.step(), Step::model);
        QTest::keyClick(&sheet, Qt::Key_Enter);
        QVERIFY(waitUntil([&] { return std::holds_alternative<session_phase::Loading>(rig.session->phase()); }, 5000));
        QVERIFY(!sheet.view()->primary()->isEnabled());
        QTest::keyClick(&sheet, Qt::Key_Return);  // disabled: nothing
        rig.held.releaseLoads();
        QVERIFY(waitUntil([&] { return !std::holds_alternative<session_phase::Loading>(rig.session->phase()); }, 5000));
        // One load in all: the Return pressed while the button was disabled did not queue a
        // second.
        QCOMPARE(rig.held.loads(SpeechModel::lowLatency), 1);

        sheet.dismiss();
        QVERIFY(!sheet.isVisible());
    }

    void theConfettiComesOnlyTheFirstTimeEverAlsoAfterARelaunch() {
        quillaro::testing::AppFakes fakes;
        std::optional<double> first;
        // Both rounds use the same fakes, so what the first app stored is still there for the
        // second, as after a relaunch.
        for (const bool firstLaunch : {true, false}) {
            CuelineApp app(fakes.services());
            // Declared after the app, so at the end of a round the window is destroyed while the
            // app still exists.
            const auto window = makeMainWindow(app);
            window->show();
            QVERIFY(waitUntil([&] { return app.showOnboarding(); }, 5000));
            auto* sheet = window->findChild<OnboardingSheet*>();
            QVERIFY(sheet);
            auto* burst = qobject_cast<ConfettiBurst*>(sheet->overlay());
            QVERIFY(burst);
            QCOMPARE(burst->geometry(), sheet->rect());
            // Half of the sheet's 640 pixels across, and 80 down from its top.
            QCOMPARE(burst->origin(), QPointF(320, 80));
            QVERIFY(!burst->startedAt());
            // The cast relies on the fakes giving the app a ManualTimeline; time on it moves when
            // the test says so.
            static_cast<ManualTimeline&>(*app.timeline()).advanceSeconds(2);
            while (app.onboarding().step() != Step::ready) app.onboarding().goForward();
            if (firstLaunch) {
                QVERIFY(app.setupBurst().has_value());
                // The overlay shows the start time the app recorded, so both have to hold the same
                // value.
                QCOMPARE(burst->startedAt(), app.setupBurst());
                QVERIFY(burst->isRunning());
                first = app.setupBurst();
                // Back and forward again: the celebration was claimed.
                app.onboarding().goBack();
                app.onboarding().goForward();
                QCOMPARE(app.setupBurst(), first);
                QCOMPARE(burst->startedAt(), first);
            } else {
                // Quit before "Start Reading" the first time: the sheet came back, the confetti not.
                QVERIFY(!app.setupBurst());
                QVERIFY(!burst->startedAt());
                QVERIFY(!burst->isRunning());
            }
            // Reaching the last step does not store completion. That missing key is why the sheet
            // comes back in the second round.
            QVERIFY(!fakes.defaults.contains(OnboardingState::completedKey));
        }
        QVERIFY(first.has_value());
    }

    void theEntryShowsTheSheetOverTheRecededWindowUntilStartReading() {
        quillaro::testing::AppFakes fakes;
        CuelineApp app(fakes.services());
        const auto window = makeMainWindow(app);
        window->show();
        QVERIFY(waitUntil([&] { return app.showOnboarding(); }, 5000));
        auto* sheet = window->findChild<OnboardingSheet*>();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        auto* backdrop = qobject_cast<SheetBackdrop*>(window->body()->graphicsEffect());
        QVERIFY(backdrop);
        QVERIFY(backdrop->isActive());
        // The window recedes gradually, so the pictures wait for full depth; an earlier grab could
        // show too little dimming.
        QVERIFY(waitUntil([&] { return backdrop->depth() >= 1; }, 5000));
        const QImage light = sheetOverWindow(*window, *sheet, AppAppearanceScheme::light, "onboarding-over-main-window");
        sheetOverWindow(*window, *sheet, AppAppearanceScheme::dark, "onboarding-over-main-window");
        // The window behind is dimmed: darker than its own colour beside the sheet.
        const QColor behind = colourAt(light, {40, window->height() - 40});
        // Lightness runs from 0 to 255, so a drop of more than 20 is far beyond rounding.
        QVERIFY(behind.lightness() < AppPalette::window.resolved(AppAppearanceScheme::light).lightness() - 20);
        // The sheet's top left corner in the coordinates of the picture, moved 10 pixels inwards
        // onto its plain background.
        const QPoint inSheet = sheet->geometry().topLeft() - window->geometry().topLeft() + QPoint(10, 10);
        QVERIFY(sameColour(colourAt(light, inSheet), AppPalette::window.resolved(AppAppearanceScheme::light), 0));

        while (app.onboarding().step() != Step::ready) app.onboarding().goForward();
        QTest::mouseClick(sheet->view()->primary(), Qt::LeftButton);
        QVERIFY(!app.showOnboarding());
        QVERIFY(fakes.defaults.value(OnboardingState::completedKey) == Json(true));
        // The sheet still exists right after the click and is deleted later from the event loop,
        // so the guard can be set here. The plain pointer must not be used after the wait.
        const QPointer<OnboardingSheet> gone(sheet);
        QVERIFY(waitUntil([&] { return gone.isNull(); }, 5000));
        // The effect is switched off but still attached. The widget owns it and deletes it on
        // removal, so this pointer is not touched once the clock has moved on.
        QVERIFY(!backdrop->isActive());
        // Once the window has come forward on the session's clock, it draws without the effect.
        static_cast<ManualTimeline&>(*app.timeline()).advanceSeconds(1);
        QVERIFY(window->body()->graphicsEffect() == nullptr);
    }
};

QUILLARO_WIDGET_TEST_MAIN(OnboardingSheetTests)
#include "OnboardingSheetTests.moc"
