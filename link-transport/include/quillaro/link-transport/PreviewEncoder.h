#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "quillaro/core/CameraResolution.h"
#include "quillaro/link/PreviewPacket.h"
#include "quillaro/link/PreviewQuality.h"

namespace quillaro {

namespace transport_detail {
struct PreviewSession;
}

// One camera picture as the phone's camera gives it: 4:2:0 in two planes (NV12), the luma plane
// and the interleaved chroma plane at half the height. The encoder reads it without copying.
struct PreviewPicture {
    int width = 0;
    int height = 0;
    const std::uint8_t* luma = nullptr;
    int lumaStride = 0;
    const std::uint8_t* chroma = nullptr;
    int chromaStride = 0;
};

// The phone side of the live preview: camera pictures compressed into a low-latency H.264
// stream (libx264 through libavcodec: Main profile, tuned for zero latency, no B-frames, a
// keyframe at least every second and on request, the quality's average bit rate), scaled to the
// quality's size, each compressed picture handed out as a PreviewPacket. A keyframe carries the
// SPS and PPS. A new session starts, with a keyframe, when the picture size, the frame rate or
// the quality changes. Every picture that yields no packet gives `output` nothing. Used from one
// thread; `output` is called on it, during encode() or finish().
class PreviewEncoder {
public:
    using Output = std::function<void(std::optional<PreviewPacket>)>;

    // `clock` stamps sentAt: the link clock unless a test gives its own.
    PreviewEncoder(PreviewQuality quality, Output output, std::function<double()> clock = {});
    ~PreviewEncoder();
    PreviewEncoder(const PreviewEncoder&) = delete;
    PreviewEncoder& operator=(const PreviewEncoder&) = delete;

    PreviewQuality quality() const { return quality_; }
    // Another quality ends the session; the same one changes nothing.
    void setQuality(PreviewQuality quality);

    // `presentationTime` in seconds comes back in the packet, as does `rotation` (degrees).
    void encode(const PreviewPicture& picture, double presentationTime, int rotation, int frameRate);
    // The next picture is a keyframe.
    void requestKeyframe() { needsKeyframe_ = true; }
    // Hands out the packets of every picture given so far; the session stays usable.
    void finish();
    // Ends the session; the next picture starts a new one with a keyframe.
    void invalidate();

private:
    struct Pending {
        std::int64_t index;
        double presentationTime;
        int rotation;
    };
    void deliver();

    PreviewQuality quality_;
    Output output_;
    std::function<double()> clock_;
    std::unique_ptr<transport_detail::PreviewSession> session_;
    std::optional<CameraResolution> sourceSize_;
    int frameRate_ = 30;
    bool needsKeyframe_ = true;
    std::int64_t nextIndex_ = 0;
    std::deque<Pending> pending_;
};

}  // namespace quillaro
