#pragma once

#include <QRect>

namespace quillaro {

// The cue window's two forms: an ordinary titled window, or covering a whole screen above
// everything else.
enum class CueWindowMode { windowed, covering };

// Covering only when asked and the screen is not the computer's own.
CueWindowMode cueWindowMode(bool exclusive, bool isBuiltin);

// The windowed form's content: at most 1280 by 800, centred in the screen's visible frame.
QRect windowedFrame(const QRect& visibleFrame);

}  // namespace quillaro
