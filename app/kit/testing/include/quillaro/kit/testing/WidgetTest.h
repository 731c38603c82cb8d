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

// Waits (running the event loop) until `done` holds, at most `timeoutMs`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// The real pointer of the test X server, moved by xdotool: the window tests' hand.
namespace Pointer {
bool run(const QStringList& xdotoolArguments);
bool moveTo(QPoint global);
bool press();    // left button down
bool release();  // left button up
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
