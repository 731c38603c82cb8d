#pragma once

#include <atomic>
#include <functional>
#include <optional>

#include "quillaro/engine/CompositorImage.h"
#include "quillaro/engine/PersonSegmenter.h"

namespace quillaro::testing {

inline BgraImage solidFrame(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    BgraImage image = BgraImage::make(width, height);
    for (std::size_t i = 0; i < image.pixels->size(); i += 4) {
        (*image.pixels)[i] = b;
        (*image.pixels)[i + 1] = g;
        (*image.pixels)[i + 2] = r;
        (*image.pixels)[i + 3] = 255;
    }
    return image;
}

// Every pixel a different colour, so a composite that shows the frame can't pass by chance.
inline BgraImage patternFrame(int width, int height) {
    BgraImage image = BgraImage::make(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.data() + (std::size_t(y) * width + x) * 4;
            p[0] = std::uint8_t(x * 7 + y);
            p[1] = std::uint8_t(y * 5 + 40);
            p[2] = std::uint8_t(x * 3 + y * 11 + 200);
            p[3] = 255;
        }
    }
    return image;
}

inline GreyImage maskOf(int width, int height, std::function<std::uint8_t(int, int)> value) {
    GreyImage mask;
    mask.width = width;
    mask.height = height;
    mask.values.resize(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            mask.values[std::size_t(y) * width + x] = value(x, y);
        }
    }
    return mask;
}

inline GreyImage constantMask(std::uint8_t value) {
    return maskOf(32, 18, [value](int, int) { return value; });
}

// Answers the mask it is given, or fails when it has none; counts its calls.
class FakeSegmenter : public PersonSegmenter {
public:
    std::optional<GreyImage> next = constantMask(255);
    std::atomic<int> calls{0};

    std::optional<GreyImage> mask(const BgraImage&) override {
        // Read before counting: once the count shows the call, a test may set the next answer.
        std::optional<GreyImage> answer = next;
        ++calls;
        return answer;
    }
};

}  // namespace quillaro::testing
