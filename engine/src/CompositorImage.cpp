#include "quillaro/engine/CompositorImage.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace quillaro {

BgraImage BgraImage::make(int width, int height) {
    BgraImage image;
    image.width = width;
    image.height = height;
    image.pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t(width) * height * 4);
    return image;
}

namespace {

inline std::uint8_t clamped(int v) { return std::uint8_t(std::clamp(v, 0, 255)); }

// BT.709 video range to full-range RGB, in 8.8 fixed point.
void nv12Rows(const CameraFrame& frame, BgraImage& into, int from, int to) {
    for (int y = from; y < to; ++y) {
        const std::uint8_t* luma = frame.planes[0] + std::ptrdiff_t(y) * frame.strides[0];
        const std::uint8_t* chroma = frame.planes[1] + std::ptrdiff_t(y / 2) * frame.strides[1];
        std::uint8_t* out = into.data() + std::size_t(y) * frame.width * 4;
        for (int x = 0; x < frame.width; ++x, out += 4) {
            const int c = 298 * (luma[x] - 16) + 128;
            const int u = chroma[x & ~1] - 128;
            const int v = chroma[x | 1] - 128;
            out[0] = clamped((c + 541 * u) >> 8);
            out[1] = clamped((c - 55 * u - 136 * v) >> 8);
            out[2] = clamped((c + 459 * v) >> 8);
            out[3] = 255;
        }
    }
}

}  // namespace

void readPicture(const CameraFrame& frame, BgraImage& into) {
    if (into.empty() || into.width != frame.width || into.height != frame.height) {
        into = BgraImage::make(frame.width, frame.height);
    }
    if (frame.format == CameraFrame::PixelFormat::bgra) {
        for (int y = 0; y < frame.height; ++y) {
            std::memcpy(into.data() + std::size_t(y) * frame.width * 4,
                        frame.planes[0] + std::ptrdiff_t(y) * frame.strides[0], std::size_t(frame.width) * 4);
        }
        return;
    }
    cv::parallel_for_(cv::Range(0, frame.height),
                      [&](const cv::Range& rows) { nv12Rows(frame, into, rows.start, rows.end); });
}

CameraFrame asCameraFrame(const BgraImage& image, double time) {
    CameraFrame frame;
    frame.format = CameraFrame::PixelFormat::bgra;
    frame.width = image.width;
    frame.height = image.height;
    frame.planes = {image.pixels->data(), nullptr};
    frame.strides = {image.width * 4, 0};
    frame.owner = image.pixels;
    frame.time = time;
    return frame;
}

std::optional<BgraImage> readBgraImage(const std::string& path) {
    // A missing picture is retried on every frame: don't have the codecs warn each time.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
    if (picture.empty()) {
        return std::nullopt;
    }
    BgraImage image = BgraImage::make(picture.cols, picture.rows);
    cv::Mat out(image.height, image.width, CV_8UC4, image.data());
    cv::cvtColor(picture, out, cv::COLOR_BGR2BGRA);
    return image;
}

}  // namespace quillaro
