#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "quillaro/link/LinkClock.h"

namespace quillaro {

// What one ping and its pong say about the two clocks: the remote clock minus the local one, and
// the time the exchange spent in transit (the round trip less the time the replier held it).
struct ClockSample {
    double offset = 0;
    double delay = 0;

    static ClockSample from(const Pong& pong, double arrivedAt);
    bool operator==(const ClockSample&) const = default;
};

// The computer's estimate of the phone clock's offset: the sample with the least delay among the
// last `window` ones. Samples are never averaged: the least-delayed exchange is the most exact.
class ClockOffset {
public:
    explicit ClockOffset(int window) : window_(window < 0 ? 0 : static_cast<std::size_t>(window)) {}

    int window() const { return static_cast<int>(window_); }
    const std::vector<ClockSample>& samples() const { return samples_; }

    void add(const ClockSample& sample);
    // The least delay; among equal delays the oldest.
    std::optional<ClockSample> best() const;
    std::optional<double> offset() const;
    std::optional<double> localTime(double fromRemote) const;
    std::optional<double> remoteTime(double fromLocal) const;

private:
    std::size_t window_;
    std::vector<ClockSample> samples_;
};

// The phone side's one-way guess of the computer's clock from the pings it hears: each gap is the
// ping's stamp minus its arrival time, and the largest kept gap is the one least delayed.
class MacClockGuess {
public:
    explicit MacClockGuess(int window) : window_(window < 0 ? 0 : static_cast<std::size_t>(window)) {}

    const std::vector<double>& gaps() const { return gaps_; }
    void heard(double sentAt, double arrivedAt);
    std::optional<double> macNow(double at) const;

private:
    std::size_t window_;
    std::vector<double> gaps_;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::ClockSample> {
    std::size_t operator()(const quillaro::ClockSample& s) const noexcept;
};
