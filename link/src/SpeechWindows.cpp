/*
 * Picks start times of windows that hold much speech and are spread over a recording. The samples
 * become loud or quiet frames of about 0.02 seconds, windows starting every half second are scored
 * by their share of loud frames, and the best one in each time band is taken if it keeps clear of
 * those already chosen.
 */
#include "quillaro/link/SpeechWindows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quillaro {

namespace {

struct Candidate {
    double start;
    double score;
};

// At least 1, because the result serves as a divisor for the frame count.
std::size_t wholeCount(double value) {
    const auto count = static_cast<std::size_t>(value);
    return count < 1 ? 1 : count;
}

std::vector<bool> speechFrames(const std::vector<float>& samples, std::size_t frameLength) {
    // Samples after the last whole frame are ignored.
    const std::size_t frames = samples.size() / frameLength;
    std::vector<float> levels(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (std::size_t i = f * frameLength; i < (f + 1) * frameLength; ++i) sum += samples[i] * samples[i];
        levels[f] = std::sqrt(sum / static_cast<float>(frameLength));
    }
    if (frames == 0) return {};
    auto sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    const float quiet = sorted[frames / 10];
    const float loud = sorted[(9 * frames) / 10];
    // The threshold adapts to the recording: with quiet 0.02 and loud 0.3 it is the largest of
    // 0.01, 0.03 and 0.08, so 0.08. In steady noise the cap of half the loud level keeps it from
    // rising above the speech.
    const float threshold = std::max({0.01f, 0.1f * loud, std::min(4 * quiet, 0.5f * loud)});
    std::vector<bool> speech(frames);
    for (std::size_t f = 0; f < frames; ++f) speech[f] = levels[f] > threshold;
    return speech;
}

}  // namespace

std::vector<double> SpeechWindows::starts(const std::vector<float>& in, double sampleRate, double length, int count) {
    const auto speech = speechFrames(in, wholeCount(sampleRate * 0.02));
    if (speech.empty()) return {};
    const std::size_t frames = speech.size();
    // With running totals, a window's speech count is one subtraction.
    std::vector<std::size_t> spoken(frames + 1, 0);  // speech frames before each index
    for (std::size_t f = 0; f < frames; ++f) spoken[f + 1] = spoken[f] + (speech[f] ? 1 : 0);

    const double duration = static_cast<double>(in.size()) / sampleRate;
    // The window covers the whole recording, so the only possible start is 0, given if at least a
    // third of the frames are speech.
    if (!(length < duration)) {
        if (3 * spoken[frames] >= frames) return {0.0};
        return {};
    }

    const std::size_t window = wholeCount(length / 0.02);
    std::vector<Candidate> candidates;
    double best = 0;
    for (std::size_t i = 0; 0.5 * static_cast<double>(i) <= duration - length; ++i) {
        const double start = 0.5 * static_cast<double>(i);
        const auto first = std::min(static_cast<std::size_t>(start / 0.02), frames);
        const auto last = std::min(first + window, frames);
        const double score = last > first ? static_cast<double>(spoken[last] - spoken[first]) /
                                                static_cast<double>(last - first)
                                          : 0.0;
        candidates.push_back({start, score});
        best = std::max(best, score);
    }
    // The fixed floor of a third matters when the best score is itself low; in silence it removes
    // every candidate.
    std::erase_if(candidates, [&](const Candidate& c) { return !(c.score >= 0.8 * best && c.score >= 1.0 / 3.0); });

    int bands = count;
    if (duration < length * count) bands = 1;
    if (bands <= 0) return {};
    // For 70 seconds, a length of 10 and 3 bands, the span is 20, so starts fall in 0 to 20, 20 to
    // 40 and 40 to 60.
    const double span = (duration - length) / bands;
    std::vector<double> chosen;
    for (int band = 0; band < bands; ++band) {
        const double from = span * band, to = span * (band + 1);
        const Candidate* pick = nullptr;
        for (const auto& c : candidates) {
            // A band excludes its upper end, except the last, which must admit the latest possible
            // start.
            if (c.start < from || (band < bands - 1 && !(c.start < to))) continue;
            // Neighbouring bands could give overlapping windows: a start chosen at 19.5 with
            // length 10 rules out those before 29.5.
            const bool crowded = std::any_of(chosen.begin(), chosen.end(),
                                             [&](double s) { return std::abs(c.start - s) < length; });
            if (crowded) continue;
            // On equal scores the earliest start stays.
            if (!pick || c.score > pick->score) pick = &c;
        }
        // A band may yield nothing, so fewer starts than asked for can come back.
        if (pick) chosen.push_back(pick->start);
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

}  // namespace quillaro
