/*
 * Collects the muted stretches of a take as offsets from its start.
 */
#include "quillaro/link/MuteLog.h"

namespace quillaro {

double MuteLog::offset(double t) const {
    const double difference = t - takeStart_;
    // NaN fails this comparison, so it also counts as the start.
    return difference >= 0 ? difference : 0;
}

void MuteLog::mute(double at) {
    // A repeated mute keeps the earlier start.
    if (!mutedSince_) mutedSince_ = offset(at);
}

void MuteLog::unmute(double at) {
    if (!mutedSince_) return;
    const double since = *mutedSince_;
    const double until = offset(at);
    mutedSince_.reset();
    // Muting and unmuting before the take both give offset 0, so no gap is kept.
    if (since < until) gaps_.push_back({since, until});
}

std::vector<SoundGap> MuteLog::gaps(double endingAt) const {
    auto result = gaps_;
    // A mute that is still open is closed only in the returned copy.
    if (mutedSince_ && offset(endingAt) > *mutedSince_) result.push_back({*mutedSince_, offset(endingAt)});
    return result;
}

}  // namespace quillaro
