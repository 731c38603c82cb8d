#pragma once

#include <QFont>

namespace quillaro {

// The application's type: Inter as the system font, set by pixel size (the sizes of the views
// are device-independent pixels); digits of equal widths for readouts that change while they
// are read; DejaVu Serif for the serif design.
namespace KitFonts {

QFont system(double pixelSize, QFont::Weight weight = QFont::Normal);
QFont monospacedDigits(double pixelSize, QFont::Weight weight = QFont::Normal);
QFont serif(double pixelSize, QFont::Weight weight = QFont::Normal);
// The monospaced design: every character of one width.
QFont monospaced(double pixelSize, QFont::Weight weight = QFont::Normal);
// The caption and callout sizes of the platform's text styles.
inline constexpr double captionSize = 10;
inline constexpr double calloutSize = 12;
inline constexpr double caption2Size = 10;

}  // namespace KitFonts

}  // namespace quillaro
