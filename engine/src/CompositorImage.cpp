/*
 * Allocates BGRA images and presents them as camera frames without copying the pixels.
 */
#include "quillaro/engine/CompositorImage.h"

namespace quillaro {

BgraImage BgraImage::make(int width, int height) {
    BgraImage image;
    image.width = width;
    image.height = height;
    // Widened before multiplying, so the size is not computed in int. The bytes start at zero.
    image.pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t(width) * height * 4);
    return image;
}

CameraFrame asCameraFrame(const BgraImage& image, double time) {
    CameraFrame frame;
    frame.format = CameraFrame::PixelFormat::bgra;
    frame.width = image.width;
    frame.height = image.height;
    frame.planes = {image.pixels->data(), nullptr};
    frame.strides = {image.width * 4, 0};
    // Sharing ownership keeps the plane pointer valid and marks the buffer as in use for the
    // preview's pool.
    frame.owner = image.pixels;
    frame.time = time;
    return frame;
}

}  // namespace quillaro
