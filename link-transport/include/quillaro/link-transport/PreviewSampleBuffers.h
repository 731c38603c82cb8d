#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "quillaro/link/PreviewPacket.h"
#include "quillaro/platform/Bytes.h"

namespace quillaro {

// The format of a preview stream, built from one keyframe's parameter sets: the codec, its
// decoder configuration record ("avcC" for H.264, "hvcC" for HEVC, NAL lengths of 4 bytes) and
// the picture size. Only parameter sets with which a decoder turns their keyframe into a picture
// make one.
struct PreviewFormat {
    PreviewPacket::Codec codec = PreviewPacket::Codec::h264;
    std::vector<Bytes> parameterSets;
    Bytes configuration;
    int width = 0;
    int height = 0;

    // Nothing when the parameter sets cannot be read or the keyframe does not decode with them.
    static std::optional<PreviewFormat> make(PreviewPacket::Codec codec, const std::vector<Bytes>& parameterSets,
                                             int width, int height, const Bytes& keyframe);
    bool operator==(const PreviewFormat&) const = default;
};

// One compressed picture ready to be shown or written: its format, its NAL units (each behind a
// 4-byte big-endian length) and its presentation time in units of 1/90,000 s.
struct PreviewSample {
    static constexpr std::int64_t timescale = 90'000;

    std::shared_ptr<const PreviewFormat> format;
    Bytes data;
    std::int64_t presentationTime = 0;
    bool isKeyframe = false;
    bool displayImmediately = true;
};

// Preview packets to samples: each keyframe's parameter sets give a new format when they make
// one (the last good one stays otherwise), and every packet after the first usable keyframe
// becomes a sample of the current format. One per packet stream, used from one thread at a time.
class PreviewSampleBuffers {
public:
    const std::shared_ptr<const PreviewFormat>& format() const { return format_; }
    // Nothing before the first usable keyframe.
    std::optional<PreviewSample> sampleBuffer(const PreviewPacket& packet);

private:
    std::shared_ptr<const PreviewFormat> format_;
};

}  // namespace quillaro
