/*
 * Estimates how far a remote clock is ahead of the local one. ClockOffset keeps the latest window_
 * samples from ping and pong exchanges and trusts the one with the least delay; MacClockGuess
 * manages with one-way messages. Both give nothing until they have heard something.
 */
#include "quillaro/link/ClockOffset.h"

namespace quillaro {

// Sent at 10.0, received at 110.2, replied at 110.3, arrived at 10.5: the offset is (100.2 + 99.8)
// / 2 = 100, and the delay is 0.5 − 0.1 = 0.4, without the time the other side spent. The halving
// assumes both directions take equally long.
ClockSample ClockSample::from(const Pong& pong, double arrivedAt) {
    return {((pong.receivedAt - pong.sentAt) + (pong.repliedAt - arrivedAt)) / 2,
            (arrivedAt - pong.sentAt) - (pong.repliedAt - pong.receivedAt)};
}

void ClockOffset::add(const ClockSample& sample) {
    samples_.push_back(sample);
    if (samples_.size() > window_) samples_.erase(samples_.begin(), samples_.end() - static_cast<std::ptrdiff_t>(window_));
}

std::optional<ClockSample> ClockOffset::best() const {
    std::optional<ClockSample> candidate;
    // The strict comparison keeps the older of two samples with equal delay.
    for (const auto& sample : samples_)
        if (!candidate || sample.delay < candidate->delay) candidate = sample;
    return candidate;
}

std::optional<double> ClockOffset::offset() const {
    const auto sample = best();
    if (!sample) return std::nullopt;
    return sample->offset;
}

std::optional<double> ClockOffset::localTime(double fromRemote) const {
    const auto o = offset();
    if (!o) return std::nullopt;
    return fromRemote - *o;
}

std::optional<double> ClockOffset::remoteTime(double fromLocal) const {
    const auto o = offset();
    if (!o) return std::nullopt;
    return fromLocal + *o;
}

void MacClockGuess::heard(double sentAt, double arrivedAt) {
    // The gap is the clock offset less the travel time, so the largest gap belongs to the fastest
    // message and lies closest to the offset.
    gaps_.push_back(sentAt - arrivedAt);
    if (gaps_.size() > window_) gaps_.erase(gaps_.begin(), gaps_.end() - static_cast<std::ptrdiff_t>(window_));
}

std::optional<double> MacClockGuess::macNow(double at) const {
    if (gaps_.empty()) return std::nullopt;
    double largest = gaps_.front();
    for (double gap : gaps_)
        if (gap > largest) largest = gap;
    return at + largest;
}

}  // namespace quillaro

std::size_t std::hash<quillaro::ClockSample>::operator()(const quillaro::ClockSample& s) const noexcept {
    const std::size_t h = std::hash<double>()(s.offset);
    return h ^ (std::hash<double>()(s.delay) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}
