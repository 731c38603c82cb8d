#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "quillaro/link-transport/PreviewSampleBuffers.h"

namespace quillaro {

// A picture's display transform (a, b, c, d, tx, ty): x' = a x + c y + tx, y' = b x + d y + ty,
// as a movie track's matrix holds it.
struct PreviewTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // The transform that turns a picture of that size upright after `rotation` degrees
    // (clockwise; brought into 0 to 359 first): 90, 180 and 270 turn it, any other angle keeps it.
    static PreviewTransform rotation(int degrees, int width, int height);
    bool operator==(const PreviewTransform&) const = default;
};

// Where a preview-take writer puts its samples: a movie file, or a test's fake that refuses or
// holds them back. Used from the writer's thread only.
class PreviewTakeSink {
public:
    virtual ~PreviewTakeSink() = default;

    // Starts the file at `url` with one picture track of the format and transform, whose time
    // zero is the sample time `start`; false when it cannot.
    virtual bool open(const std::filesystem::path& url, const PreviewFormat& format, const PreviewTransform& transform,
                      std::int64_t start) = 0;
    // Whether it takes another sample now.
    virtual bool isReadyForMoreMediaData() const = 0;
    // False when the sample is refused.
    virtual bool append(const PreviewSample& sample) = 0;
    // Completes the file; false when it is not a complete movie.
    virtual bool finish() = 0;

    // A QuickTime movie written by libavformat's "mov" muxer: the samples copied as they are,
    // 1/90,000 s time base, "hvc1" for HEVC, the transform as the track's display matrix.
    static std::unique_ptr<PreviewTakeSink> movie();
};

}  // namespace quillaro
