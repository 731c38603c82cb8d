#pragma once

#include <QApplication>
#include <QPoint>
#include <QStringList>
#include <QTest>

#include <functional>

namespace quillaro::test {

// The application every widget test runs in: the kit's style, font and palette, the light
// appearance, animations on (whatever the developer's desktop says).
void prepareWidgetTestApplication();

// Waits (running the event loop) until `done` holds, at most `timeoutMs`: generous, since the
// suite runs on loaded machines and a wait ends as soon as `done` holds.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 30000);

// The real pointer of the test X server, moved by xdotool: the window tests' hand.
namespace Pointer {
bool run(const QStringList& xdotoolArguments);
bool moveTo(QPoint global);
bool press();    // left button down
bool release();  // left button up
// A real drag from `from` to `to` (global points): the press and the moves in one xdotool run,
// the release only once `over` holds. While the drag runs the caller's thread is in Qt's drag
// loop, where only timers reach it: a timer sends the release, and nudges the pointer when the
// moves all came before the drag began, on a machine too busy to keep up with them. Returns
// once `done` holds (false when it never did within `timeoutMs`) and both xdotool runs ended well.
bool drag(QPoint from, QPoint to, const std::function<bool()>& over, const std::function<bool()>& done,
          int timeoutMs = 30000);
}  // namespace Pointer

}  // namespace quillaro::test

// main() of a Qt Test program of the kit's conventions.
#define QUILLARO_WIDGET_TEST_MAIN(TestClass)               \
    int main(int argc, char** argv) {                      \
        QApplication app(argc, argv);                      \
        quillaro::test::prepareWidgetTestApplication();    \
        TestClass test;                                    \
        QTEST_SET_MAIN_SOURCE_PATH                         \
        return QTest::qExec(&test, argc, argv);            \
    }
