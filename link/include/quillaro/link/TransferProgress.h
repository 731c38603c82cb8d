#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace quillaro {

// How far one copy of a take file has got, for the user: the fraction copied, the rate over the
// last 3 seconds and the time left. Times are seconds on one steady clock.
class TransferProgress {
public:
    static constexpr double rateWindow = 3.0;

    TransferProgress(std::int64_t total, std::int64_t alreadyHad, double startedAt);

    std::int64_t total() const { return total_; }
    std::int64_t copied() const { return copied_; }

    void record(std::int64_t bytes, double at);

    double fraction() const;
    // Rounded down; 100 for an empty file.
    int percent() const;
    // None unless the window spans some time and some bytes.
    std::optional<std::int64_t> bytesPerSecond() const;
    // Rounded up; none without a rate of at least 1 byte per second.
    std::optional<int> secondsLeft() const;
    // "Copying from iPhone · 30%"
    std::string label() const;

    bool operator==(const TransferProgress& other) const {
        return total_ == other.total_ && copied_ == other.copied_;
    }

private:
    struct Sample {
        double time;
        std::int64_t bytes;
    };

    std::int64_t total_;
    std::int64_t copied_;
    std::deque<Sample> samples_;
};

}  // namespace quillaro
