/*
 * Smooths a scroll position that follows anchors, which are token positions stamped with a time.
 * Each anchor corrects the position and the estimated speaking rate, and each tick eases the
 * position towards a target predicted from both. Anchors and ticks must share one clock, because
 * tick measures the time since the last anchor.
 */
#include "quillaro/core/ScrollModel.h"

#include <algorithm>
#include <cmath>

namespace quillaro {

ScrollModel::ScrollModel(ScrollConfig config) : rate_(config.defaultRate), config_(config) {}

void ScrollModel::anchor(int tokenIndex, double time) {
    const double index = tokenIndex;
    // Anchors that come too close together or do not advance would distort the rate, so they only
    // move the anchor.
    if (anchorTime_ && time - *anchorTime_ >= 0.15 && index - anchorIndex_ > 0) {
        const double observed = (index - anchorIndex_) / (time - *anchorTime_);
        const double clamped = std::min(config_.maxRate, std::max(config_.minRate, observed));
        rate_ += config_.rateSmoothing * (clamped - rate_);
    }
    anchorIndex_ = index;
    anchorTime_ = time;
}

void ScrollModel::jump(int tokenIndex, double time) {
    anchorIndex_ = std::max(tokenIndex, 0);
    anchorTime_ = time;
    position_ = anchorIndex_;
    behindSince_.reset();
}

double ScrollModel::tick(double time) {
    if (!lastTick_) {
        position_ = anchorIndex_;
        lastTick_ = time;
        return position_;
    }
    const double dt = std::max(time - *lastTick_, 0.0);

    double target = anchorIndex_;
    if (anchorTime_ && speaking_) {
        const double since = time - *anchorTime_;
        // With a lead of 3, a rate of 2 and a hold of 1, prediction lasts 1 + 3 / 2 = 2.5 seconds;
        // after that the target falls back to the anchor.
        if (since <= config_.holdAfterSilence + config_.maxLead / rate_)
            target = anchorIndex_ + std::min(config_.maxLead, rate_ * config_.predictionGain * since);
    }
    // The exponential makes the easing independent of tick length: towards a fixed target, two
    // short ticks cover as much as one long one.
    const double alpha = 1 - std::exp(-config_.convergence * dt);

    if (position_ < target) {
        behindSince_.reset();
        position_ += alpha * (target - position_);
    } else if (position_ - target < config_.backStepThreshold) {
        behindSince_.reset();
    } else {
        // Moving back waits until the position has stayed too far ahead for the whole delay, so a
        // brief dip does not make the text jitter.
        if (!behindSince_) behindSince_ = time;
        if (time - *behindSince_ >= config_.backStepDelay) position_ += alpha * (target - position_);
    }
    lastTick_ = time;
    return position_;
}

void ScrollModel::reset() { *this = ScrollModel(config_); }

}  // namespace quillaro
