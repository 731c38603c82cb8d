#pragma once

#include <memory>
#include <vector>

#include "SoundServer.h"
#include "quillaro/engine/AudioCapture.h"

namespace quillaro {

// A PulseAudio record stream in float samples at the input's own rate and channel count,
// gathered into buffers of an exact frame count and stamped with the monotonic host time of
// their first frame.
class SoundCapture final : public AudioCapture {
public:
    SoundCapture() = default;
    ~SoundCapture() override;

    AudioFormat format(const std::optional<std::string>& input) override;
    void start(const std::optional<std::string>& input, int frames, Deliver deliver) override;
    void stop() override;

private:
    static void onRead(pa_stream* stream, std::size_t bytes, void* self);
    static void onState(pa_stream* stream, void* self);
    static void onOverflow(pa_stream* stream, void* self);
    void read();
    void take(const float* samples, std::size_t count);
    void anchor(double measured);

    std::shared_ptr<SoundServer> server_;
    pa_stream* stream_ = nullptr;
    Deliver deliver_;
    AudioFormat format_;
    int frames_ = 0;
    std::vector<float> pending_;
    std::int64_t framesTaken_ = 0;     // frames received since the stream started
    std::int64_t framesDelivered_ = 0;  // first frame of the next buffer
    std::optional<double> firstFrameHost_;  // host time of frame 0
    bool reanchor_ = false;
};

}  // namespace quillaro
