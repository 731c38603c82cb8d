/*
 * Finds the time shift between two sound signals and how far that shift stands out from the rest.
 * find takes the peak of a whitened cross-correlation within the allowed search range, refines it
 * to a fraction of a sample, and rates it against the strongest value away from the peak. There is
 * no result for an empty input, a negative or NaN search range, a missing correlation or a peak
 * that is not positive.
 */
#include "quillaro/link/AudioAlignment.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "CrossCorrelation.h"

namespace quillaro {

namespace {

// A product of finite positive numbers truncated to whole samples, held below `cap`.
std::int64_t wholeSamples(double value, std::int64_t cap) {
    // Written as a negated comparison so that NaN also gives cap; the cast below then only sees
    // values that fit.
    if (!(value < static_cast<double>(cap))) return cap;
    return static_cast<std::int64_t>(value);
}

}  // namespace

std::optional<AudioAlignment> AudioAlignment::find(const std::vector<float>& a, const std::vector<float>& b,
                                                   double sampleRate, double searching) {
    if (a.empty() || b.empty() || !(searching >= 0)) return std::nullopt;
    const auto correlation = CrossCorrelation::whitened(a, b);
    if (!correlation) return std::nullopt;
    const auto& r = *correlation;
    const auto n = static_cast<std::int64_t>(r.size());
    // The correlation is circular: lag -3 is stored at index n - 3.
    const auto v = [&](std::int64_t lag) { return r[static_cast<std::size_t>((lag + n) % n)]; };

    // Stopping short of n / 2 keeps positive and negative lags from meeting in the same element.
    const std::int64_t maxLag = wholeSamples(sampleRate * searching, n / 2 - 1);
    std::int64_t best = -maxLag;
    float peak = v(best);
    for (std::int64_t j = -maxLag + 1; j <= maxLag; ++j)
        if (v(j) > peak) {
            peak = v(j);
            best = j;
        }
    if (!(peak > 0)) return std::nullopt;

    // Values within about 2 ms of the peak belong to its own slope and must not count as rivals.
    std::int64_t guard = wholeSamples(sampleRate * 0.002, n);
    if (guard < 2) guard = 2;
    float competitor = 0;
    bool anyCompetitor = false;
    for (std::int64_t j = -maxLag; j <= maxLag; ++j) {
        if (std::abs(j - best) <= guard) continue;
        if (!anyCompetitor || v(j) > competitor) competitor = v(j);
        anyCompetitor = true;
    }

    float delta = 0;
    // A peak at the edge of the range has no neighbour on one side, so it stays at a whole sample.
    if (std::abs(best) < maxLag) {
        const float y0 = v(best - 1), y1 = peak, y2 = v(best + 1);
        const float den = (y0 - 2 * y1) + y2;
        if (den < 0) {
            // The top of the parabola through the three points: 2, 4, 3 give den = -3 and delta =
            // 1/6, towards the higher neighbour.
            delta = 0.5f * (y0 - y2) / den;
            if (delta >= 0.5f) delta = 0.5f;
            if (delta < -0.5f) delta = -0.5f;
        }
    }

    // A peak of 4 with a rival of 1 gives 0.75; without a positive rival the result is 1.
    float confidence = competitor > 0 ? (peak - competitor) / peak : peak / peak;
    if (confidence < 0) confidence = 0;
    return AudioAlignment{(static_cast<double>(best) + static_cast<double>(delta)) / sampleRate,
                          static_cast<double>(confidence)};
}

}  // namespace quillaro
