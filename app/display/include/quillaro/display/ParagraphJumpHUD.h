#pragma once

#include <QImage>
#include <QRectF>

#include "quillaro/display/ParagraphJump.h"

namespace quillaro {

// The announcement of a paragraph jump: an arrow in the jump's direction, "Paragraph 3 of 7" and
// one dot per paragraph with the current one long, on a dark rounded card with a soft shadow.
namespace ParagraphJumpHUD {

inline constexpr double width = 220;

// The card's size in points.
QSizeF cardSize();
// The card and its shadow, rendered once per jump: `card` is where the card lies in the image,
// in points.
struct Rendered {
    QImage image;
    QRectF card;
};
Rendered render(const ParagraphJump& jump, double devicePixelRatio);

}  // namespace ParagraphJumpHUD
}  // namespace quillaro
