#include "quillaro/camera/PreviewPicture.h"

#include <algorithm>

#include "quillaro/engine/CameraFrame.h"
#include "quillaro/engine/CompositingModule.h"

namespace quillaro {

QImage PreviewPicture::render(const CameraFrame& frame, QSize size) {
    const auto even = [](int side) { return std::max(2, side & ~1); };
    // Never larger than the frame: averaging only shrinks.
    const int width = std::min(even(size.width()), frame.width & ~1);
    const int height = std::min(even(size.height()), frame.height & ~1);
    if (width < 2 || height < 2) return {};
    try {
        CompositingModule::opened().readPicture(frame, width, height, buffer_);
    } catch (const CompositingMissing&) {
        // No picture rather than a failed paint; the feed says why once a background is chosen.
        return {};
    }
    return QImage(buffer_.data(), buffer_.width, buffer_.height, buffer_.width * 4, QImage::Format_RGB32);
}

QTransform PreviewPicture::placement(QSizeF source, const QRectF& target, bool mirrored) {
    if (source.isEmpty()) return {};
    QTransform t;
    t.translate(mirrored ? target.right() : target.left(), target.top());
    t.scale((mirrored ? -1 : 1) * target.width() / source.width(), target.height() / source.height());
    return t;
}

}  // namespace quillaro
