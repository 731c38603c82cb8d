#pragma once

#include <QApplication>

namespace quillaro::test {

// Fonts and widgets need an application; GoogleTest programs make one on the offscreen platform.
inline void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "display_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QGuiApplication::instance()) new QApplication(argc, argv);
}

}  // namespace quillaro::test
