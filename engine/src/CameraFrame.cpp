/*
 * Makes a frame with pixel memory of its own, two planes in one block for NV12 and otherwise one
 * plane of four bytes per pixel; the planes point into the block that owner holds.
 */
#include "quillaro/engine/CameraFrame.h"

#include <vector>

namespace quillaro {

CameraFrame CameraFrame::allocate(PixelFormat format, int width, int height, double time) {
    CameraFrame frame;
    frame.format = format;
    frame.width = width;
    frame.height = height;
    frame.time = time;
    if (format == PixelFormat::nv12) {
        // Both round up for odd sizes: 5 by 3 gives a stride of 6 and 2 chroma rows, so 6 * (3 +
        // 2) = 30 bytes.
        const int chromaRows = (height + 1) / 2;
        const int stride = (width + 1) / 2 * 2;
        auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t(stride) * (height + chromaRows));
        // Black: luma 16 and neutral chroma in video range.
        std::fill(pixels->begin(), pixels->begin() + std::ptrdiff_t(stride) * height, 16);
        std::fill(pixels->begin() + std::ptrdiff_t(stride) * height, pixels->end(), 128);
        frame.planes = {pixels->data(), pixels->data() + std::size_t(stride) * height};
        frame.strides = {stride, stride};
        frame.owner = pixels;
    } else {
        const int stride = width * 4;
        auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t(stride) * height);
        frame.planes = {pixels->data(), nullptr};
        frame.strides = {stride, 0};
        frame.owner = pixels;
    }
    return frame;
}

}  // namespace quillaro
