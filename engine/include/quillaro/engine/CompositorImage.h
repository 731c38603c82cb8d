#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/engine/CameraFrame.h"

namespace quillaro {

// A picture of packed 8-bit blue, green, red and alpha, rows without padding. Copies share the
// pixels, so one rendered buffer can go to the preview and to the recorder without a copy.
struct BgraImage {
    int width = 0;
    int height = 0;
    std::shared_ptr<std::vector<std::uint8_t>> pixels;

    static BgraImage make(int width, int height);
    bool empty() const { return width <= 0 || height <= 0 || !pixels; }
    std::uint8_t* data() { return pixels->data(); }
    const std::uint8_t* data() const { return pixels->data(); }
    const std::uint8_t* pixel(int x, int y) const { return data() + (std::size_t(y) * width + x) * 4; }
};

// One 8-bit component per pixel: a person mask or a matte (255 person, 0 background).
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;

    std::uint8_t at(int x, int y) const { return values[std::size_t(y) * width + x]; }
};

// A BGRA camera frame over the image's pixels, without a copy: the frame keeps them alive.
CameraFrame asCameraFrame(const BgraImage& image, double time);

// Reads a picture file (any still picture FFmpeg decodes: JPEG, PNG, WebP, ...) as opaque BGRA,
// turned upright as its EXIF orientation says; none when it can't.
std::optional<BgraImage> readBgraImage(const std::string& path);

}  // namespace quillaro
