#include "quillaro/kit/testing/WidgetTest.h"

#include <QElapsedTimer>
#include <QProcess>

#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitStyle.h"

namespace quillaro::test {

void prepareWidgetTestApplication() {
    qunsetenv("QUILLARO_REDUCE_MOTION");
    KitAppearance::shared().setDesktopSettings(nullptr);
    KitAppearance::shared().setSystemIsDark(false);
    KitAppearance::shared().setForced(std::nullopt);
    applyKitStyle();
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

bool Pointer::run(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(5000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

bool Pointer::moveTo(QPoint global) {
    return run({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

bool Pointer::press() { return run({QStringLiteral("mousedown"), QStringLiteral("1")}); }
bool Pointer::release() { return run({QStringLiteral("mouseup"), QStringLiteral("1")}); }

}  // namespace quillaro::test
