/*
 * Follows a copy through samples of time and byte count, and derives the share done, the speed and
 * the time left. Each record replaces the total copied and drops samples older than the rate
 * window, so the speed reflects recent progress. Times must come from one clock and be given in
 * order, as the first and last samples are taken as oldest and newest.
 */
#include "quillaro/link/TransferProgress.h"

#include <cmath>

#include "Decimal.h"
#include "LinkTexts.h"
#include "SaturatingCast.h"

namespace quillaro {

// The first sample holds the bytes already there, so they do not count towards the speed.
TransferProgress::TransferProgress(std::int64_t total, std::int64_t alreadyHad, double startedAt)
    : total_(total), copied_(alreadyHad), samples_{{startedAt, alreadyHad}} {}

void TransferProgress::record(std::int64_t bytes, double at) {
    copied_ = bytes;
    samples_.push_back({at, bytes});
    // The sample just added is 0 s old and always stays.
    std::erase_if(samples_, [at](const Sample& sample) { return at - sample.time > rateWindow; });
}

double TransferProgress::fraction() const {
    return total_ == 0 ? 1.0 : static_cast<double>(copied_) / static_cast<double>(total_);
}

int TransferProgress::percent() const {
    if (total_ == 0) return 100;
    // Rounded down, so 999 of 1000 shows 99 and not 100.
    return saturatingCast<int>(std::floor(static_cast<double>(copied_) / static_cast<double>(total_) * 100));
}

std::optional<std::int64_t> TransferProgress::bytesPerSecond() const {
    if (samples_.empty()) return std::nullopt;
    const Sample& oldest = samples_.front();
    const Sample& newest = samples_.back();
    // Without time passed or bytes gained there is no speed to give; this also keeps the division
    // below from dividing by 0.
    if (!(oldest.time < newest.time) || !(oldest.bytes < newest.bytes)) return std::nullopt;
    // In doubles: the difference of two peer-given counts may not fit 64 bits.
    const double rate = (static_cast<double>(newest.bytes) - static_cast<double>(oldest.bytes)) /
                        (newest.time - oldest.time);
    return saturatingCast<std::int64_t>(std::trunc(rate));
}

std::optional<int> TransferProgress::secondsLeft() const {
    const auto rate = bytesPerSecond();
    // A speed under one byte per second was cut to 0 and cannot divide.
    if (!rate || *rate < 1) return std::nullopt;
    const double left = (static_cast<double>(total_) - static_cast<double>(copied_)) / static_cast<double>(*rate);
    // Rounded up: 2500 bytes at 1000 per second give 3.
    return saturatingCast<int>(std::ceil(left));
}

std::string TransferProgress::label() const { return std::string(linkTexts::copying) + decimal(percent()) + "%"; }

}  // namespace quillaro
