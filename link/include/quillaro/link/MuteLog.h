#pragma once

#include <optional>
#include <vector>

#include "quillaro/link/SoundGap.h"

namespace quillaro {

// The phone side's record of the microphone being muted during one take, turned into sound gaps.
// Times are on the take's clock; a time before the take's start counts as the start.
class MuteLog {
public:
    explicit MuteLog(double takeStart) : takeStart_(takeStart) {}

    bool isMuted() const { return mutedSince_.has_value(); }
    // Opens a mute; a second mute while muted keeps the first time.
    void mute(double at);
    // Closes the open mute; one that closes at or before it opened leaves no gap.
    void unmute(double at);
    // The gaps when the take ends at that time, an open mute included; the log does not change.
    std::vector<SoundGap> gaps(double endingAt) const;

private:
    double offset(double t) const;

    double takeStart_;
    std::optional<double> mutedSince_;
    std::vector<SoundGap> gaps_;
};

}  // namespace quillaro
