/*
 * Gives widget tests a known starting appearance, a polling wait and a real pointer driven through
 * xdotool. The wait keeps the Qt event loop running, which the drag depends on: its timer fires
 * inside that wait and decides when to let go of the button.
 */
#include "quillaro/kit/testing/WidgetTest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitStyle.h"

namespace quillaro::test {

// Resets the shared appearance and the environment override before the style is applied, so
// results don't depend on the desktop running the tests.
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
        // The condition is tested before the clock, so one that already holds succeeds even with a
        // timeout of 0.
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

bool Pointer::drag(QPoint from, QPoint to, const std::function<bool()>& over, const std::function<bool()>& done,
                   int timeoutMs) {
    const auto at = [](QPoint p) {
        return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
    };
    QStringList gesture = at(from) + QStringList{"sleep", "0.2", "mousedown", "1", "sleep", "0.2"};
    // Six moves, the last exactly at the target: from x 0 to 60 they go to 10, 20 and so on up to
    // 60.
    for (int step = 1; step <= 6; ++step) gesture += at(from + (to - from) * step / 6) + QStringList{"sleep", "0.1"};
    QProcess press, release;
    press.start(QStringLiteral("xdotool"), gesture);
    if (!press.waitForStarted()) return false;
    QTimer driver;
    int nudges = 0;
    bool released = false;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // Waits for the whole press gesture to finish, and releases once at most.
        if (released || press.state() != QProcess::NotRunning) return;
        if (over()) {
            released = true;
            release.start(QStringLiteral("xdotool"), QStringList{"sleep", "0.2", "mouseup", "1"});
        } else {
            // Jiggles one pixel left, then right, so the target keeps receiving motion until
            // over() holds.
            const int dx = (++nudges % 2 == 0) ? 1 : -1;
            QProcess::startDetached(QStringLiteral("xdotool"), at(to + QPoint(dx, 0)));
        }
    });
    driver.start(250);
    const bool happened = waitUntil(done, timeoutMs);
    driver.stop();
    if (!released) {
        press.waitForFinished(5000);
        // Qualified because the local QProcess named release hides the method.
        Pointer::release();  // the button the gesture left down
        return false;
    }
    const bool ended = waitUntil([&] { return release.state() == QProcess::NotRunning; }, 10000);
    return happened && ended && press.exitCode() == 0 && release.exitCode() == 0;
}

}  // namespace quillaro::test
