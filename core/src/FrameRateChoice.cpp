/*
 * Lists the frame rates to offer for a set of supported ranges and picks one of them to use. The
 * choice falls on the preferred rate if some range supports it, then on the target rate, then on
 * the offered rate nearest the target. It is empty only when no range offers a rate.
 */
#include "quillaro/core/FrameRateChoice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace quillaro {
namespace {

constexpr std::array<std::int64_t, 6> standardRates{24, 25, 30, 50, 60, 120};

bool supports(const FrameRateRange& range, double rate) {
    // Half a frame of tolerance lets a range that ends at 29.97 support 30.
    return range.lower - 0.5 <= rate && rate <= range.upper + 0.5;
}

}  // namespace

std::vector<std::int64_t> FrameRateChoice::offered(const std::vector<FrameRateRange>& ranges) {
    std::vector<std::int64_t> rates;
    for (const auto& range : ranges) {
        // Formats report finite rates; anything else offers nothing rather than overflowing.
        if (!std::isfinite(range.upper) || std::fabs(range.upper) > 9.0e18) continue;
        const auto top = std::int64_t(std::round(range.upper));
        // A narrower range counts as one fixed rate and gives only its rounded top. A wider one
        // adds the standard rates it covers: 15 to 40 gives 24, 25, 30 and 40.
        if (range.upper - range.lower >= 0.5) {
            for (std::int64_t r : standardRates) {
                if (supports(range, double(r))) rates.push_back(r);
            }
        }
        rates.push_back(top);
    }
    // Sorting comes first because unique drops only neighbouring duplicates, and chosen relies on
    // the highest rate coming first.
    std::sort(rates.begin(), rates.end(), std::greater<>());
    rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
    return rates;
}

std::optional<std::int64_t> FrameRateChoice::chosen(const std::vector<FrameRateRange>& ranges,
                                                    std::optional<std::int64_t> preferred) {
    const auto anySupports = [&](std::int64_t rate) {
        return std::any_of(ranges.begin(), ranges.end(),
                           [&](const FrameRateRange& r) { return supports(r, double(rate)); });
    };
    // The preferred rate only has to lie within a range, so 40 is accepted in 15 to 60 although it
    // is not offered.
    if (preferred && anySupports(*preferred)) return preferred;
    if (anySupports(target)) return target;
    std::optional<std::int64_t> best;
    for (std::int64_t rate : offered(ranges)) {
        // Highest first, so a strictly nearer rate is needed to replace an equally near higher one.
        if (!best || std::llabs(rate - target) < std::llabs(*best - target)) best = rate;
    }
    return best;
}

}  // namespace quillaro
