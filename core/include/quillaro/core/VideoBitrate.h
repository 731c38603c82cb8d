#pragma once

#include <cstdint>

#include "quillaro/core/Geometry.h"

namespace quillaro {

struct VideoBitrate {
    VideoBitrate() = delete;

    static constexpr std::int64_t lowest = 8'000'000;
    static constexpr std::int64_t highest = 40'000'000;

    // The average H.264 bit rate for a picture size (pixels) and frame rate: 0.18 bits per pixel
    // per frame, kept within 8 to 40 Mbit/s.
    static std::int64_t forSize(Size size, std::int64_t frameRate);
};

}  // namespace quillaro
