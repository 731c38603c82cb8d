#pragma once

namespace quillaro {

// Turns scroll-wheel deltas into whole line steps, keeping the remainder; a change of direction
// starts afresh.
class ScrollStepper {
public:
    explicit ScrollStepper(double threshold) : threshold_(threshold) {}

    double threshold() const { return threshold_; }
    // The signed number of whole steps the delta completes.
    int add(double delta);

private:
    double threshold_;
    double pending_ = 0;
};

}  // namespace quillaro
