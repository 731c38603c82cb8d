#pragma once

#include <deque>
#include <optional>

#include "quillaro/link/ClockOffset.h"

namespace quillaro {

// How far the shown preview lags behind the phone, from the packets put on screen: the median
// one-way delay and the mean change of transit time between neighbours, in whole milliseconds.
class PreviewLatency {
public:
    static constexpr std::size_t kept = 30;

    const std::deque<double>& delays() const { return delays_; }
    const std::deque<double>& transits() const { return transits_; }

    // `sentAt` on the phone's link clock, `arrivedAt` on this computer's. Without a clock offset
    // that maps the phone's time, only the transit is kept.
    void record(double sentAt, double arrivedAt, const ClockOffset* clock);

    // The upper median of the delays; none without delays or when it is no number of milliseconds
    // (a packet with a non-finite send time).
    std::optional<int> milliseconds() const;
    // None with fewer than two transits, or when it is no number of milliseconds.
    std::optional<int> jitterMilliseconds() const;

private:
    std::deque<double> delays_;
    std::deque<double> transits_;
};

}  // namespace quillaro
