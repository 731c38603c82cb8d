#pragma once

// The smoothed reading position in tokens. Anchors (matched tokens with their times) pull it
// forward, with a lead predicted from the learnt speaking rate while the reader is heard; ticks
// move it exponentially towards that target. It never drifts back for small differences, and
// moves back for large ones only after a delay. Times are seconds on one monotonic clock.

#include <optional>

#include "quillaro/core/ScrollConfig.h"

namespace quillaro {

class ScrollModel {
public:
    explicit ScrollModel(ScrollConfig config);

    double position() const { return position_; }
    double rate() const { return rate_; }

    void setSpeaking(bool speaking) { speaking_ = speaking; }
    // A recognised position; learns the rate from forward anchors at least 0.15 s apart.
    void anchor(int tokenIndex, double time);
    // Moves there at once (a seek).
    void jump(int tokenIndex, double time);
    // Advances to the time and returns the new position. Does constant work and never allocates.
    double tick(double time);
    // Back to the state after construction, keeping the configuration.
    void reset();

private:
    double position_ = 0;
    double rate_ = 0;
    ScrollConfig config_;
    double anchorIndex_ = 0;
    std::optional<double> anchorTime_;
    std::optional<double> lastTick_;
    bool speaking_ = false;
    std::optional<double> behindSince_;
};

}  // namespace quillaro
