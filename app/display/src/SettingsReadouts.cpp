/*
 * Turns setting values into readout texts, first bringing each into its slider's range through
 * shown().
 */
#include "quillaro/display/SettingsReadouts.h"

#include <algorithm>
#include <cmath>

#include "quillaro/display/DisplayTexts.h"

namespace quillaro::SettingsReadouts {

namespace {

// A product such as 0.58 × 100 lands a hair below the whole number it stands for.
constexpr double tolerance = 1e-9;

// The tolerance goes on before the cut: 57.99999999999999 gives 58, while 57.9 still gives 57.
int truncated(double value) { return int(std::trunc(value + tolerance)); }

}  // namespace

double shown(double value, SliderRange range) {
    // NaN fails every comparison, so the clamp could not bring it into range.
    if (std::isnan(value)) return range.minimum;
    return std::clamp(value, range.minimum, range.maximum);
}

QString points(double value, SliderRange range) { return DisplayTexts::points(truncated(shown(value, range))); }

QString spacing(double value) { return DisplayTexts::spacingTimes(shown(value, lineSpacing)); }

QString eyeLineTruncated(double value) { return DisplayTexts::fromTop(truncated(shown(value, eyeLine) * 100)); }

// An eye line of 0.337 reads as 34 here and as 33 in the truncated form.
QString eyeLineRounded(double value) {
    return DisplayTexts::fromTop(int(std::round(shown(value, eyeLine) * 100)));
}

}  // namespace quillaro::SettingsReadouts
