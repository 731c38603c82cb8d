#include "quillaro/kit/Hairline.h"

#include <QPainter>

#include "quillaro/kit/AppPalette.h"

namespace quillaro {

Hairline::Hairline(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Hairline::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), AppPalette::hairline.resolved()); }

}  // namespace quillaro
