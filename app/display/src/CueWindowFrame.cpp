/*
 * Lets the cue window cover a display only when that is asked for and the display is not built in;
 * otherwise centres a window of at most 1280 by 800.
 */
#include "quillaro/display/CueWindowFrame.h"

#include <algorithm>

namespace quillaro {

namespace {
constexpr int windowedWidth = 1280;
constexpr int windowedHeight = 800;
}  // namespace

CueWindowMode cueWindowMode(bool exclusive, bool isBuiltin) {
    return exclusive && !isBuiltin ? CueWindowMode::covering : CueWindowMode::windowed;
}

QRect windowedFrame(const QRect& visibleFrame) {
    const int w = std::min(visibleFrame.width(), windowedWidth);
    const int h = std::min(visibleFrame.height(), windowedHeight);
    // A 1920 by 1040 frame at 0, 25 gives a window at 320, 145.
    return {visibleFrame.x() + (visibleFrame.width() - w) / 2, visibleFrame.y() + (visibleFrame.height() - h) / 2, w, h};
}

}  // namespace quillaro
