#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

#include "quillaro/engine/SpeechEngine.h"

namespace quillaro::follow {

// Paces the recogniser by the sound's own time: it processes once per interval of sound handed
// over, and the one handing sound over waits until every processing due so far has run, so a
// recording is followed as fast as the recogniser allows with the same processing points as in
// real time.
class SoundPace final : public SpeechPace {
public:
    void wait(std::chrono::milliseconds interval, const std::function<bool()>& cancelled) override;
    void processed() override;

    // Sound up to this many seconds has reached the recogniser; returns once each processing
    // due by then has run (at once while no pump runs).
    void heard(double seconds);

private:
    std::mutex lock_;
    std::condition_variable wake_;
    double heard_ = 0;
    double interval_ = 0;
    bool pumping_ = false;
    double nextDue_ = 0;  // of the processing the pump waits for
    std::optional<double> lastDue_;
    std::optional<double> processedDue_;
};

}  // namespace quillaro::follow
