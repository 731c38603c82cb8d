#pragma once

#include <QString>

namespace quillaro {

// A slider's bounds and step.
struct SliderRange {
    double minimum = 0;
    double maximum = 1;
    double step = 0.1;
};

// The display settings' sliders and their readouts, shared by the controller panel's options and
// the appearance pane's Type and Layout rows. A stored value can come from outside the
// application: it is shown within the slider's range (one that is not a number at the minimum)
// before any whole number is made of it.
namespace SettingsReadouts {

inline constexpr SliderRange fontSize{24, 160, 2};
inline constexpr SliderRange lineSpacing{1.0, 2.4, 0.05};
inline constexpr SliderRange margin{0, 240, 4};
inline constexpr SliderRange eyeLine{0.1, 0.8, 0.02};

double shown(double value, SliderRange range);
// The whole points, truncated: "61 pt" for 61.7.
QString points(double value, SliderRange range);
// "1.40×"
QString spacing(double value);
// The panel truncates ("57% from top" for 0.579), the pane rounds ("58% from top"); both read
// 0.58, whose product with 100 falls a hair short of 58, as 58.
QString eyeLineTruncated(double value);
QString eyeLineRounded(double value);

}  // namespace SettingsReadouts

}  // namespace quillaro
