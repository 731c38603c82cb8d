#include "quillaro/shell/Launch.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

#include <xcb/xcb.h>

#include "AfterFirstPaint.h"
#include "quillaro/engine/GstCameraSystem.h"
#include "quillaro/ffmpeg/FfmpegLibraries.h"
#include "quillaro/kit/DesktopOpener.h"
#include "quillaro/kit/DesktopSettings.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitStyle.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/platform/TerminationSignals.h"
#include "quillaro/librarybrowser/QuitOnSignals.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/MainWindowContent.h"
#include "quillaro/shell/SingleInstance.h"

namespace quillaro {

namespace {

// Qt aborts with a page of advice when it cannot reach the display; ask the server first.
bool xDisplayReachable() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

}  // namespace

int launch(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !xDisplayReachable()) {
        std::fprintf(stderr, "quillaro: no X display to open the window on (DISPLAY is %s)\n",
                     qEnvironmentVariableIsEmpty("DISPLAY") ? "not set" : "unreachable");
        return noDisplayStatus;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillaro"));
    QApplication::setOrganizationDomain(QStringLiteral("tovanely.com"));
    QApplication::setDesktopFileName(QStringLiteral("com.tovanely.Quillaro"));

    QApplication::setApplicationVersion(QStringLiteral(QUILLARO_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillaro/com.tovanely.Quillaro.svg")));
    QuitOnSignals quitOnSignals;
    DesktopOpener::install();
    // A logout or a service manager waits for no one: a main loop that has not ended the
    // program by then (work holding it up) does not get to.
    TerminationSignals::endWithin(std::chrono::milliseconds(1800));

    // A second start on the same settings and library brings the first one's window forward.
    const auto instance = SingleInstance::claim(UserDefaults::standardFolder(), ScriptLibrary::standard().root());
    if (!instance) {
        std::fprintf(stderr, "quillaro: Quillaro is already running with these settings and this library\n");
        return 0;
    }

    SystemDesktopSettings desktop;
    KitAppearance::shared().setDesktopSettings(&desktop);
    int status = 0;
    {
        auto services = CuelineApp::Services::real(desktop, QApplication::arguments());
        const auto cameras = std::make_shared<GstCameraSystem>();
        services.cameraSystem = [cameras] { return cameras; };
        CuelineApp cueline(std::move(services));
        applyKitStyle();
        const auto window = makeMainWindow(cueline);
        QObject::connect(instance.get(), &SingleInstance::raiseRequested, window.get(), [window = window.get()] {
            window->showNormal();
            window->raise();
            window->activateWindow();
        });
        window->show();
        // Ready before the first take, thumbnail or camera needs them; the camera monitor also
        // notices cameras plugged in from then on.
        runAfterFirstPaint(*window, [] {
            // A missing library is reported where FFmpeg is first used.
            try {
                ffmpeg::open();
            } catch (const FfmpegMissing&) {
            }
        });
        runAfterFirstPaint(*window, [cameras] { cameras->start(); });
        status = QApplication::exec();
    }
    KitAppearance::shared().setDesktopSettings(nullptr);
    return status;
}

}  // namespace quillaro
