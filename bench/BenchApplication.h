#pragma once

// The application a benchmark of views draws in: offscreen, with the kit's style, font and
// palette.

#include <QApplication>

#include "quillaro/kit/KitStyle.h"

namespace quillaro::bench {

inline QApplication& viewApplication() {
    static int argc = 1;
    static char name[] = "quillaro-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        applyKitStyle();
        return a;
    }();
    return *app;
}

}  // namespace quillaro::bench
