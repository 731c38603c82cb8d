#pragma once

#include <QGuiApplication>

namespace quillaro::test {

// Fonts need a GUI application; GoogleTest programs make one on the offscreen platform.
inline void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "display_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

}  // namespace quillaro::test
