/*
 * Stands in for the microphone and the camera, so that a test decides which sound and pictures
 * arrive, when, and whether the sound may start. The code under test installs a callback through
 * start or sendFrames; the test then feeds it with push or deliver, which do nothing while no
 * callback is set. A mutex in each fake guards its callback but not the public settings.
 */
#pragma once

#include <map>
#include <vector>
#include <mutex>
#include <stdexcept>

#include "quillaro/engine/AudioCapture.h"
#include "quillaro/engine/AudioError.h"
#include "quillaro/engine/RecorderCamera.h"
#include "quillaro/platform/Error.h"

namespace quillaro::test {

// A sound source for the real tap: the test pushes the buffers; it can refuse to start.
class FakeSoundCapture final : public AudioCapture {
public:
    AudioFormat sound{48000, 2};
    std::optional<std::string> refusal;

    AudioFormat format(const std::optional<std::string>&) override { return sound; }
    void start(const std::optional<std::string>&, int, Deliver deliver) override {
        // Thrown before the callback is stored, so a refused start leaves running() as it was.
        if (refusal) throw AudioError(*refusal);
        std::lock_guard g(lock_);
        deliver_ = std::move(deliver);
    }
    void stop() override {
        std::lock_guard g(lock_);
        deliver_ = nullptr;
    }
    bool running() const {
        std::lock_guard g(lock_);
        return bool(deliver_);
    }
    void push(const std::vector<float>& interleaved, std::int64_t frames, double hostSeconds) {
        // The callback runs under the lock: stop() waits for it, and no buffer follows. It must
        // not call back into this object, as the mutex is not recursive. The vector must hold
        // frames times channels values.
        std::lock_guard g(lock_);
        if (deliver_) deliver_(CapturedAudio{sound, frames, interleaved.data()}, AudioTime{hostSeconds, 0});
    }

private:
    mutable std::mutex lock_;
    AudioCapture::Deliver deliver_;
};

// A camera whose state the test sets and whose frame sink the test calls.
class FakeCamera final : public RecorderCamera {
public:
    bool running = true;
    std::optional<Size> size = Size{640, 360};
    CameraFraming framingValue = CameraFraming::landscape;
    FrameOffset offsetValue;
    std::optional<std::int64_t> rate = 30;
    CameraAdjustment adjustmentValue;

    bool isRunning() const override { return running; }
    std::optional<Size> dimensions() const override { return size; }
    CameraFraming framing() const override { return framingValue; }
    FrameOffset offset() const override { return offsetValue; }
    std::optional<std::int64_t> frameRate() const override { return rate; }
    const CameraAdjustment& adjustment() const override { return adjustmentValue; }
    void sendFrames(FrameSink sink) override {
        std::lock_guard g(lock_);
        sink_ = std::move(sink);
    }
    bool hasSink() const {
        std::lock_guard g(lock_);
        return bool(sink_);
    }
    void deliver(const CameraFrame& picture, const CameraFrame* cutout) {
        // The sink is copied and called outside the lock, so it may call sendFrames itself; a copy
        // already taken can still run after a replacement.
        FrameSink sink;
        {
            std::lock_guard g(lock_);
            sink = sink_;
        }
        if (sink) sink(picture, cutout);
    }

private:
    mutable std::mutex lock_;
    FrameSink sink_;
};

}  // namespace quillaro::test
