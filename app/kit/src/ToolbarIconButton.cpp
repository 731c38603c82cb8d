/*
 * Draws a square toolbar button whose colours follow two motions, one for the pointer and one for
 * the on state. Changing the state starts the second motion, and painting reads both values and
 * mixes the colours from them. The symbol constructor wraps its symbol in a painter and delegates,
 * so painting knows just one kind of icon.
 */
#include "quillaro/kit/ToolbarIconButton.h"

#include <QPainter>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/FocusRing.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

ToolbarIconButton::ToolbarIconButton(const QString& title, Symbol symbol, const QString& help,
                                     std::function<void()> action, QWidget* parent)
    : ToolbarIconButton(
          title,
          [symbol](QPainter& p, const QRectF& box, const QColor& ink) {
              IconTable::paint(p, box, symbol, IconTable::pixelsFor(15), ink);
          },
          help, std::move(action), parent) {}

ToolbarIconButton::ToolbarIconButton(const QString& title, IconPainter icon, const QString& help,
                                     std::function<void()> action, QWidget* parent)
    : KitButton(std::move(action), parent), icon_(std::move(icon)), onMotion_(this) {
    setAccessibleName(title);
    setToolTip(help);
    setCheckable(true);  // screen readers hear the on state as checked
    setFixedSize(36, 36);
    FocusRing::setRadius(*this, 9);
}

void ToolbarIconButton::setOn(bool on) {
    // A repeated state stops here, so a fade under way is not started again.
    if (on == on_) return;
    on_ = on;
    setChecked(on);
    onMotion_.animate(on ? 1 : 0, Motion::fade());
}

void ToolbarIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double h = hoverMotion().value(), t = onMotion_.value();
    // Off: clear, or the fill under the pointer; on: the accent at 0.14 whatever the pointer does.
    const QColor offFill = KitPaint::faded(AppPalette::fill.resolved(), h);
    const QColor onFill = KitPaint::faded(AppPalette::accent.resolved(), 0.14);
    KitPaint::roundedFill(p, rect(), 9, KitPaint::mix(offFill, onFill, t));
    const QColor offInk = KitPaint::mix(AppPalette::secondary.resolved(), AppPalette::ink.resolved(), h);
    // Calling an empty std::function would throw, so a button without a painter shows its fill
    // alone.
    if (icon_) icon_(p, rect(), KitPaint::mix(offInk, AppPalette::accent.resolved(), t));
}

}  // namespace quillaro
