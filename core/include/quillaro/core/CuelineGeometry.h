#pragma once

#include <optional>

namespace quillaro::CuelineGeometry {

// Eye-line arithmetic of the cue display, in points with y growing downwards: `index` is the
// fractional line on the eye line, `firstLine` the first line drawn.

// The y at which line firstLine is drawn.
inline double contentOffset(double index, int firstLine, double lineHeight, double eyeLineY) {
    return eyeLineY - lineHeight * (index - firstLine);
}

// The top of a line.
inline double lineTop(int line, double index, int firstLine, double lineHeight, double eyeLineY) {
    return contentOffset(index, firstLine, lineHeight, eyeLineY) + lineHeight * (line - firstLine);
}

// Where the reading band is drawn: on the cursor's line, or on the eye line without one.
inline double bandOffset(std::optional<int> cursorLine, double index, int firstLine, double lineHeight,
                         double eyeLineY) {
    return cursorLine ? lineTop(*cursorLine, index, firstLine, lineHeight, eyeLineY) : eyeLineY;
}

}  // namespace quillaro::CuelineGeometry
