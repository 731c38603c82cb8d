#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include "quillaro/engine/CompositorImage.h"

namespace quillaro {

struct CameraFrame;

// Turns the newest camera frame into the picture a stage paints: the frame averaged down to the
// size it is shown at (so only that many pixels are converted), kept in one buffer reused from
// frame to frame.
class PreviewPicture {
public:
    // The frame at `size` device pixels (each side even, at least 2), as an image over the
    // buffer's pixels: valid until the next call.
    QImage render(const CameraFrame& frame, QSize size);

    // Where a picture of `source` pixels lands in `target`, mirrored as a mirror would show it.
    static QTransform placement(QSizeF source, const QRectF& target, bool mirrored);

private:
    BgraImage buffer_;
};

}  // namespace quillaro
