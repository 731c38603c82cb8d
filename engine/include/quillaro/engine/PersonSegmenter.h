#pragma once

#include <optional>

#include "quillaro/engine/CompositorImage.h"

namespace quillaro {

// Finds the person in a camera frame.
class PersonSegmenter {
public:
    virtual ~PersonSegmenter() = default;
    // The person mask at the segmenter's own size; none when segmentation fails.
    virtual std::optional<GreyImage> mask(const BgraImage& frame) = 0;
};

}  // namespace quillaro
