#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "quillaro/engine/SpeechEngine.h"

namespace quillaro::follow {

// Paces the recogniser by the sound's own time: it processes at every interval of sound handed
// over (the same points as in real time, counted from the sound's start), and the one handing
// sound over waits until every processing due so far has run. So a recording is followed as fast
// as the recogniser allows, and the same way every time.
class SoundPace final : public SpeechPace {
public:
    explicit SoundPace(std::chrono::milliseconds interval) : interval_(std::chrono::duration<double>(interval).count()) {}

    void wait(const std::function<bool()>& cancelled) override;
    void processed() override;

    // Sound up to this many seconds has reached the recogniser; returns once each processing
    // due by then has run, or the pump has ended.
    void heard(double seconds);

private:
    std::mutex lock_;
    std::condition_variable wake_;
    const double interval_;
    double heard_ = 0;
    double due_ = interval_;  // of the next processing
    bool ended_ = false;
};

}  // namespace quillaro::follow
