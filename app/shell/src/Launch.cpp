#include "quillaro/shell/Launch.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

#include <xcb/xcb.h>

#include "quillaro/core/AppAppearance.h"
#include "quillaro/kit/DesktopOpener.h"
#include "quillaro/kit/DesktopSettings.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitStyle.h"
#include "quillaro/platform/TerminationSignals.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/ApplyAppearance.h"
#include "quillaro/librarybrowser/QuitOnSignals.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/MainWindowContent.h"
#include "quillaro/shell/SystemAppearance.h"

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

AppAppearance storedAppearance() {
    try {
        return appAppearance(UserDefaults::standard().stringValue("appearance"));
    } catch (const Error&) {
        return AppAppearance::system;  // an unreadable preferences file leaves the default
    }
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

    SystemDesktopSettings desktop;
    KitAppearance::shared().setDesktopSettings(&desktop);
    int status = 0;
    {
        CuelineApp cueline(CuelineApp::Services::real(desktop, QApplication::arguments()));
        applyKitStyle();
        apply(storedAppearance(), cueline.system());
        const auto window = makeMainWindow(cueline);
        window->show();
        status = QApplication::exec();
    }
    KitAppearance::shared().setDesktopSettings(nullptr);
    return status;
}

}  // namespace quillaro
