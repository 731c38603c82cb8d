// The camera window on the test X server with its window manager: opened from the two settings
// once, at its size and minimum, raised when opened again, docked and hidden by its buttons, and
// its window manager's close button hiding the camera: both settings written to the real
// user-defaults file, the camera stopped.

#include <QTest>
#include <QWindow>

#include "support/CameraPaneRig.h"
#include "quillaro/camera/CameraWindow.h"
#include "quillaro/kit/PaneHeader.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

struct WindowRig : CameraPaneRig {
    WindowRig() { start(); }
    // The controller as the program makes it at launch.
    void start() {
        controllerOfWindow = std::make_unique<CameraWindowController>(settings, camera, [this] {
            ++made;
            return new CameraWindow(settings, [this](std::function<void()> dock, std::function<void()> close) {
                return new CameraPane(session, camera, settings, recorder, *controller, CameraHost::window,
                                      {{}, std::move(dock), std::move(close)}, phoneSide.side(), services());
            });
        });
    }
    ~WindowRig() { controllerOfWindow.reset(); }

    int topLevelCameraWindows() const {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<CameraWindow*>(w) && w->isVisible()) ++n;
        }
        return n;
    }

    int made = 0;
    std::unique_ptr<CameraWindowController> controllerOfWindow;
};

}  // namespace

class CameraWindowTests : public QObject {
    Q_OBJECT
private slots:
    void oneWindowAtItsSizeOpenedAndRaisedByTheSettings() {
        WindowRig rig;
        QVERIFY(!rig.controllerOfWindow->window());
        rig.settings.setCameraDetached(true);
        QVERIFY(!rig.controllerOfWindow->window());  // the camera is not showing
        rig.settings.setShowCamera(true);
        CameraWindow* window = rig.controllerOfWindow->window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Camera"));
        QCOMPARE(window->size(), QSize(420, 360));
        QCOMPARE(window->minimumSize(), QSize(320, 260));
        const auto shots = captureLightAndDark(*window, "camera", "window");
        QCOMPARE(shots.light.size() / shots.light.devicePixelRatio(), QSize(420, 360));
        QVERIFY(sameColour(colourAt(shots.dark, {4, 300}), AppPalette::sidebar.resolved(AppAppearanceScheme::dark)));
        window->resize(200, 100);
        QTRY_VERIFY(window->width() >= 320 && window->height() >= 260);
        QVERIFY(rig.camera.isRunning());

        // Shown again: the same window, raised.
        rig.settings.setShowCamera(true);
        rig.settings.setCameraDetached(true);
        QCOMPARE(rig.made, 1);
        QCOMPARE(rig.topLevelCameraWindows(), 1);

        // Docked: the window goes, the camera stays on for the editor's pane.
        rig.settings.setCameraDetached(false);
        QTRY_COMPARE(rig.topLevelCameraWindows(), 0);
        QVERIFY(rig.camera.isRunning());
        rig.settings.setCameraDetached(true);
        QCOMPARE(rig.made, 2);
        QVERIFY(QTest::qWaitForWindowExposed(rig.controllerOfWindow->window()));
    }

    void theWindowManagersCloseButtonHidesTheCamera() {
        WindowRig rig;
        rig.settings.setShowCamera(true);
        rig.settings.setCameraDetached(true);
        CameraWindow* window = rig.controllerOfWindow->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(rig.camera.isRunning());
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        // The window manager's close: openbox closes the active window on Alt+F4.
        QVERIFY(Pointer::run({"key", "--clearmodifiers", "alt+F4"}));
        QTRY_VERIFY(!rig.settings.showCamera());
        QVERIFY(!rig.settings.cameraDetached());
        QTRY_COMPARE(rig.topLevelCameraWindows(), 0);
        QVERIFY(!rig.camera.isRunning());
        const Json stored = rig.stored();
        QCOMPARE(stored.value("cameraDetached", true), false);
        QCOMPARE(stored.value("showCamera", true), false);

        // Shown again from the editor: beside the script, not in the window.
        rig.settings.setShowCamera(true);
        QVERIFY(!rig.controllerOfWindow->window());
    }

    void aCameraLeftDetachedComesBackInItsWindow() {
        WindowRig rig;
        rig.settings.setShowCamera(true);
        rig.settings.setCameraDetached(true);
        rig.controllerOfWindow.reset();  // the program ends
        QCOMPARE(rig.topLevelCameraWindows(), 0);
        rig.start();
        QVERIFY(rig.controllerOfWindow->window());
        QVERIFY(QTest::qWaitForWindowExposed(rig.controllerOfWindow->window()));
        QCOMPARE(rig.made, 2);
    }
};

QUILLARO_WIDGET_TEST_MAIN(CameraWindowTests)
#include "CameraWindowTests.moc"
