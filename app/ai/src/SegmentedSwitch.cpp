/*
 * Draws a row of equally wide segments with a thumb that slides under the current one, and reports
 * clicks through picked. A click does not select by itself: current_ and the thumb move when
 * setCurrent() is called. thumb_ holds a fractional index, so painting can place the thumb between
 * two segments during an animation.
 */
#include "quillaro/ai/SegmentedSwitch.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "SegmentedSwitchAccessible.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

// Built on first use, since a QFont needs the running application.
const QFont& selectedFont() {
    static const QFont font = KitFonts::system(12.5, QFont::DemiBold);
    return font;
}
const QFont& otherFont() {
    static const QFont font = KitFonts::system(12.5, QFont::Medium);
    return font;
}

}  // namespace

// enabled_ takes its size from titles_, as the parameter has been moved from; titles_ must
// therefore stay declared before it.
SegmentedSwitch::SegmentedSwitch(QStringList titles, bool compact, QWidget* parent)
    : QWidget(parent), titles_(std::move(titles)), compact_(compact), enabled_(std::size_t(titles_.size()), true),
      thumb_(this) {
    setSizePolicy(compact ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    SegmentedSwitchAccessible::install();
}

void SegmentedSwitch::setCurrent(int index, const MotionToken* token) {
    const int before = current_;
    current_ = index;
    // Both the segment left and the one entered are announced. The event names the state that
    // changed, not its new value, and current_ is already updated if a listener asks.
    if (before != index && QAccessible::isActive()) {
        QAccessible::State selected;
        selected.selected = true;
        for (const int segment : {before, index}) {
            QAccessibleStateChangeEvent event(this, selected);
            event.setChild(segment);
            QAccessible::updateAccessibility(&event);
        }
    }
    if (token) {
        thumb_.animate(index, *token);
    } else {
        thumb_.jump(index);
    }
    update();
}

void SegmentedSwitch::setSegmentEnabled(int index, bool enabled) {
    // at() throws for an index out of range, negative ones included, so the unchecked access after
    // it is within bounds.
    if (enabled_.at(std::size_t(index)) == enabled) return;
    enabled_[std::size_t(index)] = enabled;
    update();
}

QSize SegmentedSwitch::sizeHint() const {
    int widest = 0;
    // Measured in the heavier font, so a title still fits once selected.
    for (const QString& title : titles_) widest = std::max(widest, KitPaint::textWidth(selectedFont(), title));
    // With a widest title of 40, a compact switch gives each segment 60.
    const int each = widest + (compact_ ? 20 : 24);
    return {count() * each + 2 * padding, segmentHeight + 2 * padding};
}

QRect SegmentedSwitch::segmentRect(int index) const {
    // The lower bound of 1 avoids dividing by zero when there are no titles.
    const double each = double(width() - 2 * padding) / std::max(1, count());
    // Rounds outwards, so neighbours can share a pixel column: 100 units over three segments give
    // 0 to 34 and 33 to 67.
    return QRectF(padding + index * each, padding, each, height() - 2 * padding).toAlignedRect();
}

void SegmentedSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    KitPaint::roundedFill(p, rect(), 9, AppPalette::fill.resolved());
    // The thumb, with its soft shadow one point below.
    const double each = double(width() - 2 * padding) / std::max(1, count());
    // A thumb_ value of 0.5 lies halfway between the first and second segments.
    const QRectF thumb(padding + thumb_.value() * each, padding, each, height() - 2 * padding);
    KitPaint::roundedFill(p, thumb.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5), 7.5, QColor(0, 0, 0, 18));
    KitPaint::roundedFill(p, thumb.translated(0, 1), 7, QColor(0, 0, 0, 14));
    KitPaint::roundedFill(p, thumb, 7, AppPalette::surface.resolved());
    for (int i = 0; i < count(); ++i) {
        const bool selected = i == current_;
        // Set on each pass, as the painter would otherwise keep a disabled segment's opacity for
        // the next.
        p.setOpacity(enabled_[std::size_t(i)] ? 1.0 : 0.45);
        p.setFont(selected ? selectedFont() : otherFont());
        p.setPen((selected ? AppPalette::ink : AppPalette::secondary).resolved());
        p.drawText(segmentRect(i), Qt::AlignCenter, titles_[i]);
    }
}

void SegmentedSwitch::press(int index) {
    // The whole switch and the single segment must both be enabled.
    if (isEnabled() && enabled_.at(std::size_t(index))) emit picked(index);
}

void SegmentedSwitch::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (int i = 0; i < count(); ++i) {
        // The release position decides, and in a shared pixel column the lower index wins.
        if (segmentRect(i).contains(event->position().toPoint())) {
            press(i);
            return;
        }
    }
}

}  // namespace quillaro
