#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include "quillaro/display/CuelinePalette.h"

class QPainter;

namespace quillaro {

// A chapter heading line of the cue text: its title in small spaced capitals between two
// hairlines, centred in the width it is given.
namespace PromptHeadingRow {

// 0.36 of the cue text size, never below 13.
double titleSize(double fontSize);
QFont titleFont(double fontSize);
// The row fills `row`, its items centred vertically, 16 apart.
void paint(QPainter& painter, const QRectF& row, const QString& title, const CuelinePalette& palette, double fontSize);

}  // namespace PromptHeadingRow
}  // namespace quillaro
