/*
 * Paints a one-pixel line in the palette's hairline colour, fixed in thickness and stretching
 * along its orientation; the colour is resolved at each paint, not stored.
 */
#include "quillaro/kit/Hairline.h"

#include <QPainter>

#include "quillaro/kit/AppPalette.h"

namespace quillaro {

Hairline::Hairline(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Hairline::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), AppPalette::hairline.resolved()); }

}  // namespace quillaro
