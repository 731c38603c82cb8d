/*
 * A capsule-shaped button, either filled with the accent colour or bare until it is hovered or
 * pressed. The pressed and released signals drive a press value of its own, which paintEvent
 * combines with the hover value, opacity and scale from KitButton.
 */
#include "quillaro/kit/SheetButton.h"

#include <QPainter>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

SheetButton::SheetButton(const QString& title, Kind kind, bool fullWidth, std::function<void()> action, QWidget* parent)
    : KitButton(std::move(action), parent), kind_(kind), press_(this) {
    setText(title);
    setFont(KitFonts::system(14, kind == Kind::primary ? QFont::DemiBold : QFont::Normal));
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::pressed, this, [this] { press_.animate(1, Motion::hover()); });
    connect(this, &QAbstractButton::released, this, [this] { press_.animate(0, Motion::hover()); });
}

QSize SheetButton::sizeHint() const {
    const QFontMetrics m(font());
    // Text 60 wide gives 100. The 20 on each side is the same inset paintEvent leaves around the
    // label.
    return {20 + KitPaint::textWidth(font(), text()) + 20, std::max(40, m.height())};
}

QSize SheetButton::minimumSizeHint() const { return {40, 40}; }

void SheetButton::hoverChanged() { hoverValue().animate(hovering() ? 1 : 0, Motion::fade()); }

void SheetButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    const QPointF centre = QRectF(rect()).center();
    // Moving the origin to the centre and back makes the button scale about its middle instead of
    // its top left corner.
    p.translate(centre);
    p.scale(scale(), scale());
    p.translate(-centre);
    const double pressed = press_.value();
    if (kind_ == Kind::primary) {
        KitPaint::capsuleFill(p, rect(), KitPaint::faded(AppPalette::accent.resolved(), 1 - 0.15 * pressed));
        p.setPen(AppPalette::onAccent.resolved());
    } else {
        // The larger value wins, so a press without the pointer over the button, as from the
        // keyboard, still shows the fill.
        const double shown = std::max(hoverMotion().value(), pressed);
        KitPaint::capsuleFill(p, rect(), KitPaint::faded(AppPalette::fill.resolved(), shown));
        p.setPen(AppPalette::secondary.resolved());
    }
    p.setFont(font());
    const QRect label = rect().adjusted(20, 0, -20, 0);
    // Squeezed below its hint, the button shortens the title with an ellipsis.
    p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, p.fontMetrics().elidedText(text(), Qt::ElideRight, label.width()));
}

}  // namespace quillaro
