#pragma once

#include <optional>
#include <utility>

#include "quillaro/engine/CompositorImage.h"

namespace quillaro {

// Finds the person in a camera frame.
class PersonSegmenter {
public:
    virtual ~PersonSegmenter() = default;
    // The person mask at the segmenter's own size; none when segmentation fails.
    virtual std::optional<GreyImage> mask(const BgraImage& frame) = 0;
    // The size the segmenter works at for frames of this size: handing it frames already that
    // small spares scaling the whole picture. The frame's own size unless the segmenter says.
    virtual std::pair<int, int> inputSize(int width, int height) const { return {width, height}; }
    // Readies what the first mask needs (models read, a first run made), so that no frame waits
    // for it. Nothing to ready unless the segmenter says.
    virtual void warm() {}
};

}  // namespace quillaro
