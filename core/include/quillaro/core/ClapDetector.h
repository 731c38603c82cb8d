#pragma once

// Hand claps in the microphone signal, grouped into gestures, so that a presenter can start and
// stop a take by clapping twice; and the microphone level meter fed from the same tap.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "quillaro/platform/Error.h"

namespace quillaro {

// A finished gesture: claps with no more than 0.6 s between them, then 0.65 s without a clap.
struct ClapGesture {
    int count = 0;          // at least 1
    double firstClap = 0;   // in the caller's seconds
    double lastClap = 0;

    bool operator==(const ClapGesture&) const = default;
};

enum class ClapCommand { start, stop };

// Exactly two claps start a take, or stop the one being recorded; any other count does nothing.
std::optional<ClapCommand> clapCommandFor(int claps, bool recording);

// A sample rate the detector cannot cut into steps (not positive, not finite, or absurdly high).
class ClapDetectorSampleRateError : public Error {
public:
    ClapDetectorSampleRateError();
};

// Fed on the audio thread, under its owner's lock, with every buffer of the microphone tap.
// After construction it allocates nothing: the pending samples, the step history and the claps
// of the gesture in progress all live in storage sized once.
class ClapDetector {
public:
    explicit ClapDetector(double sampleRate);  // throws ClapDetectorSampleRateError

    // Samples continue the pending ones when some are pending; otherwise they start at
    // `startingAt` (seconds). Answers the gesture this feed finished, if any.
    std::optional<ClapGesture> feed(std::span<const float> samples, double startingAt);

private:
    struct Step {
        double time;
        double level;   // dB
        double bright;  // mean squared sample difference over mean square
        double power;   // 10^(level/10), kept so the power means need no pow per look
    };

    void analyse(const float* x, double time);
    void scan();
    bool isOnset(std::size_t i) const;
    double powerMean(std::size_t first, std::size_t last) const;  // steps first ... last
    void registerClap(double t);

    std::size_t stepLength_;
    double stepSeconds_;
    std::vector<float> pending_;  // stepLength_ samples of storage
    std::size_t pendingCount_ = 0;
    double pendingStart_ = 0;
    float lastSample_ = 0;
    std::vector<Step> steps_;     // capacity reserved once; trimmed in bulk
    std::size_t nextToCheck_ = 0;
    // The gesture in progress: only its size and ends matter.
    int clapCount_ = 0;
    double firstClap_ = 0;
    double lastClap_ = 0;
    double quietUntil_;
};

// The microphone level meter.
namespace AudioLevel {

inline constexpr double floorDecibels = -60;

// 0 for silence and anything at or below -60 dB, 1 at full scale.
double meter(std::span<const float> samples);

}  // namespace AudioLevel

}  // namespace quillaro
