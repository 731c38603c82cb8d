#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "SoundFile.h"
#include "quillaro/engine/AudioCapture.h"
#include "quillaro/engine/Timeline.h"

namespace quillaro::follow {

// A microphone that plays a sound file into the tap, in the tap's buffers: on its own thread at
// the sound's own pace, or one buffer at a time when the caller says (the fast mode). The input
// asked for is ignored: there is only the file.
class FileAudioCapture final : public AudioCapture {
public:
    enum class Pace { realTime, onDemand };

    FileAudioCapture(std::shared_ptr<const SoundFile> sound, Pace pace, std::shared_ptr<Timeline> timeline);
    ~FileAudioCapture() override;

    AudioFormat format(const std::optional<std::string>&) override { return sound_->format; }
    void start(const std::optional<std::string>& input, int frames, Deliver deliver) override;
    void stop() override;

    // On demand: hands the next buffer to the tap; false once the sound has run out. The last
    // part of a buffer is silence.
    bool deliverNext();
    // Seconds of sound handed over so far.
    double delivered() const { return static_cast<double>(next_.load()) / sound_->format.sampleRate; }
    bool isFinished() const { return next_.load() >= sound_->frames(); }
    // The session clock's time when the tap started recording: the sound's time 0.
    double startedAt() const { return startedAt_; }

private:
    void deliver(std::int64_t first);

    std::shared_ptr<const SoundFile> sound_;
    Pace pace_;
    std::shared_ptr<Timeline> timeline_;
    std::mutex lock_;  // around the deliver call and its replacement
    Deliver deliver_;
    int frames_ = 0;
    std::atomic<std::int64_t> next_{0};
    std::vector<float> buffer_;
    std::atomic<bool> stopping_{false};
    double startedAt_ = 0;
    std::thread player_;
};

}  // namespace quillaro::follow
