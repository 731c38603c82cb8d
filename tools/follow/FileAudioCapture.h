#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "SoundSource.h"
#include "quillaro/engine/AudioCapture.h"
#include "quillaro/engine/Timeline.h"

namespace quillaro::follow {

// A microphone that plays a sound into the tap, in the tap's buffers, each read from the sound as
// it is due: on its own thread at the sound's own pace, or one buffer at a time when the caller
// says (the fast mode). The input asked for is ignored: there is only the sound.
class FileAudioCapture final : public AudioCapture {
public:
    enum class Pace { realTime, onDemand };

    FileAudioCapture(std::unique_ptr<SoundSource> sound, Pace pace, std::shared_ptr<Timeline> timeline);
    ~FileAudioCapture() override;

    AudioFormat format(const std::optional<std::string>&) override { return format_; }
    void start(const std::optional<std::string>& input, int frames, Deliver deliver) override;
    void stop() override;

    // On demand: hands the next buffer to the tap; false once the sound has run out. The last
    // part of a buffer is silence. Throws FollowError when the sound can't be read.
    bool deliverNext();
    // Seconds of sound handed over so far.
    double delivered() const { return static_cast<double>(next_.load()) / format_.sampleRate; }
    bool isFinished() const { return next_.load() >= frames_; }
    // The failure that stopped the real-time player, if any.
    std::exception_ptr failure() const;
    // The session clock's time when the tap started recording: the sound's time 0.
    double startedAt() const { return startedAt_; }

private:
    void deliver(std::int64_t first);

    std::unique_ptr<SoundSource> sound_;
    const AudioFormat format_;
    const std::int64_t frames_;
    Pace pace_;
    std::shared_ptr<Timeline> timeline_;
    mutable std::mutex lock_;  // around the deliver call, its replacement and the failure
    Deliver deliver_;
    int bufferFrames_ = 0;
    std::atomic<std::int64_t> next_{0};
    std::vector<float> buffer_;
    std::atomic<bool> stopping_{false};
    double startedAt_ = 0;
    // What stopped the player thread, for the caller's thread to throw.
    std::exception_ptr failure_;
    std::thread player_;
};

}  // namespace quillaro::follow
