#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include "quillaro/kit/Motion.h"

class QPainter;

namespace quillaro {

// Where the reader keeps their eyes: a pointer at the left edge of the line box on the eye line
// and, while the eye-line height is being adjusted, a faint rule across the width.
namespace EyeLineMarker {

inline constexpr double height = 22;

// A triangle pointing right, towards the text: top-left, middle of the right edge, bottom-left.
QPainterPath pointer(const QRectF& box);
// The pointer's box in a marker whose top is at `top`.
QRectF pointerBox(double top);
// `emphasis` runs from 0 (resting) to 1 (adjusting): the pointer from 0.85 to full opacity, the
// rule from invisible to 0.35.
void paint(QPainter& painter, double width, double top, const QColor& colour, double emphasis);
// How a change of emphasis animates: a 0.35 s ease-out.
const MotionToken& emphasisMotion();

}  // namespace EyeLineMarker
}  // namespace quillaro
