#pragma once

#include <optional>

namespace quillaro {

// The phone's admission of captured pictures into the preview stream: at most maximumInFlight
// waiting to be sent, and no closer together than 90 % of the preview's frame interval.
class PreviewGate {
public:
    explicit PreviewGate(int maximumInFlight) : maximumInFlight_(maximumInFlight) {}

    int maximumInFlight() const { return maximumInFlight_; }
    int inFlight() const { return inFlight_; }
    std::optional<double> lastAdmitted() const { return lastAdmitted_; }

    // Whether the picture taken at `at` (seconds) is encoded and sent; a refusal changes nothing.
    bool admit(double at, int frameRate);
    // One admitted picture's packet has gone out.
    void sent() {
        if (inFlight_ > 0) --inFlight_;
    }

private:
    int maximumInFlight_;
    int inFlight_ = 0;
    std::optional<double> lastAdmitted_;
};

}  // namespace quillaro
