#include "quillaro/link/PreviewGate.h"

namespace quillaro {

bool PreviewGate::admit(double at, int frameRate) {
    if (inFlight_ >= maximumInFlight_) return false;
    // A rate of 0 makes the spacing infinite: nothing after the first picture passes.
    if (lastAdmitted_ && at - *lastAdmitted_ < 0.9 / static_cast<double>(frameRate)) return false;
    lastAdmitted_ = at;
    ++inFlight_;
    return true;
}

}  // namespace quillaro
