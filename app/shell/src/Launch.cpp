#include "quillaro/shell/Launch.h"

#include <QApplication>

#include <cstdio>

#include <xcb/xcb.h>

#include "quillaro/core/AppAppearance.h"
#include "quillaro/kit/DesktopSettings.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitStyle.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/ApplyAppearance.h"
#include "quillaro/shell/MainWindow.h"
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

    SystemDesktopSettings desktop;
    KitAppearance::shared().setDesktopSettings(&desktop);
    SystemAppearance system(desktop);
    applyKitStyle();
    apply(storedAppearance(), system);

    MainWindow window;
    window.show();
    const int status = QApplication::exec();
    KitAppearance::shared().setDesktopSettings(nullptr);
    return status;
}

}  // namespace quillaro
