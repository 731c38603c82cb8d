#pragma once

#include <optional>

namespace quillaro {

// The constants of placing a phone take on the computer's sound, and the one overlap rule that
// the combiner and everything that predicts its result share.
struct TakeAlignment {
    static constexpr double minimumConfidence = 0.3;
    static constexpr double searchAroundEstimate = 1.0;
    static constexpr double searchWithoutEstimate = 3.0;

    // The stretch where picture and sound overlap, in seconds.
    struct Cut {
        double videoStart = 0;  // into the picture
        double soundStart = 0;  // into the computer's sound
        double duration = 0;
        bool operator==(const Cut&) const = default;
    };

    // lead: where the picture's time zero falls in the sound. Nothing when the two share no time.
    static std::optional<Cut> cut(double lead, double video, double sound);
};

}  // namespace quillaro
