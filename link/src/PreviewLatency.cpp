/*
 * Measures how late preview pictures arrive and how unevenly. record feeds two windows of the
 * latest values, and the two readers work out their figure from them on demand.
 */
#include "quillaro/link/PreviewLatency.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "SaturatingCast.h"

namespace quillaro {
namespace {

void keep(std::deque<double>& values, double value) {
    values.push_back(value);
    while (values.size() > PreviewLatency::kept) values.pop_front();
}

std::optional<int> wholeMilliseconds(double seconds) { return checkedCast<int>(std::round(seconds * 1000)); }

}  // namespace

void PreviewLatency::record(double sentAt, double arrivedAt, const ClockOffset* clock) {
    if (clock)
        if (const auto sentOnMac = clock->localTime(sentAt)) keep(delays_, arrivedAt - *sentOnMac);
    // Sender and receiver use different clocks, so this difference contains their offset. It drops
    // out when jitterMilliseconds subtracts neighbouring values.
    keep(transits_, arrivedAt - sentAt);
}

std::optional<int> PreviewLatency::milliseconds() const {
    if (delays_.empty()) return std::nullopt;
    std::vector<double> sorted(delays_.begin(), delays_.end());
    // With an even count this is the upper middle: 10, 20, 30 and 40 ms give 30.
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    // NaN has no place in an order: a delay that is no number gives no delay.
    if (std::any_of(sorted.begin(), sorted.end(), [](double d) { return std::isnan(d); })) return std::nullopt;
    std::nth_element(sorted.begin(), middle, sorted.end());
    return wholeMilliseconds(*middle);
}

std::optional<int> PreviewLatency::jitterMilliseconds() const {
    if (transits_.size() < 2) return std::nullopt;
    double sum = 0;
    // Transits of 5.00, 5.02 and 5.01 s change by 20 and 10 ms, which averages to 15.
    for (std::size_t i = 1; i < transits_.size(); ++i) sum += std::abs(transits_[i] - transits_[i - 1]);
    return wholeMilliseconds(sum / static_cast<double>(transits_.size() - 1));
}

}  // namespace quillaro
