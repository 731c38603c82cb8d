#pragma once

class QWidget;

namespace quillaro {

// Opens FFmpeg's libraries on a thread of their own once the shown window has first been painted:
// the first window needs none of them, and the first take or thumbnail then does not wait for them.
void openFfmpegAfterFirstPaint(QWidget& window);

}  // namespace quillaro
