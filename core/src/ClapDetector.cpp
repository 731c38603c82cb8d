#include "quillaro/core/ClapDetector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillaro {

namespace {

constexpr double stepDuration = 0.0025;  // seconds per analysis step
constexpr double tiny = 1e-12;           // keeps the logarithms of silence finite
constexpr std::size_t history = 8;       // steps before an onset: 20 ms
constexpr std::size_t lookAhead = 18;    // steps after it, up to 45 ms
constexpr std::size_t afterFirst = 10;   // the decay is judged from 25 ms on
constexpr std::size_t trimAbove = 1000;  // old steps kept beyond the history before a bulk trim
constexpr double deafness = 0.1;         // after each clap, so its tail is not heard again
constexpr double maxGap = 0.6;           // between claps of one gesture
constexpr double gestureEnd = 0.65;      // quiet that finishes a gesture
// Highest rate accepted: far above any audio input, low enough that a step stays small.
constexpr double maxSampleRate = 10'000'000;

double decibels(double power) { return 10 * std::log10(power + tiny); }

}  // namespace

std::optional<ClapCommand> clapCommandFor(int claps, bool recording) {
    if (claps != 2) return std::nullopt;
    return recording ? ClapCommand::stop : ClapCommand::start;
}

ClapDetectorSampleRateError::ClapDetectorSampleRateError()
    : Error("The microphone reports a sample rate that clap detection cannot use.") {}

ClapDetector::ClapDetector(double sampleRate)
    : quietUntil_(-std::numeric_limits<double>::infinity()) {
    if (!std::isfinite(sampleRate) || sampleRate <= 0 || sampleRate > maxSampleRate) {
        throw ClapDetectorSampleRateError();
    }
    stepLength_ = std::max<std::size_t>(
        static_cast<std::size_t>(std::round(sampleRate * stepDuration)), 1);
    stepSeconds_ = static_cast<double>(stepLength_) / sampleRate;
    pending_.resize(stepLength_);
    // Scanning runs after every step, so the history never holds more than the kept old steps,
    // the look-ahead and the step being added.
    steps_.reserve(history + trimAbove + lookAhead + 2);
}

std::optional<ClapGesture> ClapDetector::feed(std::span<const float> samples, double startingAt) {
    if (pendingCount_ == 0) pendingStart_ = startingAt;
    const std::size_t n = stepLength_;
    std::size_t analysed = 0;  // steps analysed by this feed
    std::size_t pos = 0;
    if (pendingCount_ > 0) {
        const std::size_t take = std::min(n - pendingCount_, samples.size());
        std::copy_n(samples.begin(), take, pending_.begin() + static_cast<std::ptrdiff_t>(pendingCount_));
        pendingCount_ += take;
        pos = take;
        if (pendingCount_ == n) {
            analyse(pending_.data(), pendingStart_);
            ++analysed;
            pendingCount_ = 0;
        }
    }
    while (samples.size() - pos >= n) {
        analyse(samples.data() + pos, pendingStart_ + stepSeconds_ * static_cast<double>(analysed));
        ++analysed;
        pos += n;
    }
    if (pos < samples.size()) {
        std::copy(samples.begin() + static_cast<std::ptrdiff_t>(pos), samples.end(),
                  pending_.begin() + static_cast<std::ptrdiff_t>(pendingCount_));
        pendingCount_ += samples.size() - pos;
    }
    pendingStart_ += stepSeconds_ * static_cast<double>(analysed);

    const double now = pendingStart_;
    if (clapCount_ > 0 && now - lastClap_ >= gestureEnd) {
        ClapGesture gesture{clapCount_, firstClap_, lastClap_};
        clapCount_ = 0;
        return gesture;
    }
    return std::nullopt;
}

void ClapDetector::analyse(const float* x, double time) {
    const std::size_t n = stepLength_;
    double energy = 0;
    double difference = 0;
    float previous = lastSample_;
    for (std::size_t k = 0; k < n; ++k) {
        const float s = x[k];
        energy += static_cast<double>(s * s);
        const double d = static_cast<double>(s - previous);
        difference += d * d;
        previous = s;
    }
    lastSample_ = previous;
    const double mean = energy / static_cast<double>(n);
    const double level = decibels(mean);
    const double bright = (difference / static_cast<double>(n)) / (mean + tiny);
    steps_.push_back(Step{time, level, bright, std::pow(10.0, level / 10)});
    // Examining each step as soon as its look-ahead exists finds the same claps, in the same
    // order, as examining them all after the feed, and keeps the history bounded.
    scan();
}

void ClapDetector::scan() {
    std::size_t i = nextToCheck_;
    while (i + lookAhead < steps_.size()) {
        nextToCheck_ = i + 1;
        if (i >= history && quietUntil_ <= steps_[i].time && isOnset(i)) registerClap(steps_[i].time);
        i = nextToCheck_;
    }
    if (i > history && i - history > trimAbove) {
        steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(i - history));
        nextToCheck_ = history;
    }
}

double ClapDetector::powerMean(std::size_t first, std::size_t last) const {
    double sum = 0;
    for (std::size_t k = first; k <= last; ++k) sum += steps_[k].power;
    return decibels(sum / static_cast<double>(last - first + 1));
}

bool ClapDetector::isOnset(std::size_t i) const {
    std::size_t peak = i;
    for (std::size_t k = i + 1; k <= i + 2; ++k) {
        if (steps_[k].level > steps_[peak].level) peak = k;
    }
    const double peakLevel = steps_[peak].level;
    if (!(peakLevel > -50)) return false;
    const double before = powerMean(i - history, i - 1);
    if (!(peakLevel - before >= 15)) return false;
    if (!(steps_[i].level - before >= 9)) return false;
    if (!(steps_[peak].bright >= 0.1)) return false;
    const double after = powerMean(i + afterFirst, i + lookAhead);
    return peakLevel - after >= 10;
}

void ClapDetector::registerClap(double t) {
    quietUntil_ = t + deafness;
    if (clapCount_ > 0 && t - lastClap_ > maxGap) clapCount_ = 0;
    if (clapCount_ == 0) firstClap_ = t;
    ++clapCount_;
    lastClap_ = t;
}

namespace AudioLevel {

double meter(std::span<const float> samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (float s : samples) {
        const double v = s;
        sum += v * v;
    }
    const double meanSquare = sum / static_cast<double>(samples.size());
    if (meanSquare <= 0) return 0;
    const double dB = 10 * std::log10(meanSquare);
    return std::clamp(1 + dB / -floorDecibels, 0.0, 1.0);
}

}  // namespace AudioLevel
}  // namespace quillaro
