#pragma once

#include <array>

namespace quillaro {

// The sizes the script editor's text takes, in points.
struct EditorTextSize {
    EditorTextSize() = delete;

    static constexpr std::array<double, 6> steps{15, 17, 19, 21, 24, 28};
    static constexpr double standard = 19;

    // The next step up (down); the largest (smallest) step when there is none.
    static double bigger(double than);
    static double smaller(double than);
    // Within the smallest and largest step; sizes between steps stay as they are.
    static double clamped(double size);
};

}  // namespace quillaro
