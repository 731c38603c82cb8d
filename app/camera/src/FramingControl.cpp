/*
 * A two-segment picker for landscape or portrait framing. Painting, clicks and tooltips share the
 * geometry of segment(), so what is drawn and what can be hit stay the same. A click does not move
 * the selection; it reports the choice, and the owner confirms it by calling display().
 */
#include "quillaro/camera/FramingControl.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

Symbol symbolOf(CameraFraming framing) {
    return framing == CameraFraming::landscape ? Symbol("rectangle") : Symbol("rectangle.portrait");
}

// Also the position of the mark, so this order must match the left-to-right order of the segments:
// 0 is left, 1 is right.
int indexOf(CameraFraming framing) { return framing == CameraFraming::landscape ? 0 : 1; }

}  // namespace

FramingControl::FramingControl(std::function<void(CameraFraming)> select, QWidget* parent)
    : QWidget(parent), select_(std::move(select)), mark_(this, 0) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QString::fromStdString(title(selection_)));
}

QSize FramingControl::sizeHint() const { return {2 * segmentWidth + 2 * padding, segmentHeight + 2 * padding}; }

// The second segment starts at padding plus one segment width, with no gap between the two.
QRect FramingControl::segment(CameraFraming framing) const {
    return {padding + indexOf(framing) * segmentWidth, padding, segmentWidth, segmentHeight};
}

// Works in fractions, unlike segment(), because the mark's value may lie between the two indices:
// 0.5 puts it halfway across.
QRectF FramingControl::mark() const {
    return QRectF(padding + mark_.value() * segmentWidth, padding, segmentWidth, segmentHeight);
}

void FramingControl::display(CameraFraming selection) {
    selection_ = selection;
    setAccessibleName(QString::fromStdString(title(selection)));
    mark_.set(indexOf(selection));
    update();
}

void FramingControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    KitPaint::roundedFill(p, QRectF(rect()), 9, AppPalette::fill.resolved());
    const QRectF m = mark();
    // A soft shadow at 6 percent black, one pixel lower and 0.75 larger on each side than the
    // mark; its radius grows by the same 0.75, from 7 to 7.75. It has to be painted before the
    // mark that covers it.
    KitPaint::roundedFill(p, m.translated(0, 1).adjusted(-0.75, -0.75, 0.75, 0.75), 7.75,
                          QColor::fromRgbF(0, 0, 0, 0.12 * 0.5));
    KitPaint::roundedFill(p, m, 7, AppPalette::raised.resolved());
    for (CameraFraming framing : allCases<CameraFraming>()) {
        const bool selected = framing == selection_;
        const QColor tint = (selected ? AppPalette::ink : AppPalette::secondary).resolved();
        // Semibold reads as a heavier symbol; the icon table draws at one weight, so the selected
        // symbol is a size larger.
        IconTable::paint(p, QRectF(segment(framing)), symbolOf(framing), IconTable::pixelsFor(selected ? 14 : 13), tint);
    }
}

void FramingControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (CameraFraming framing : allCases<CameraFraming>()) {
        // Releasing on the padding or outside matches no segment and changes nothing.
        if (segment(framing).contains(event->position().toPoint()) && select_) return select_(framing);
    }
}

// The tooltip is handled here because one widget carries two texts. Passing the segment as the
// area makes Qt hide the text once the pointer leaves that half.
bool FramingControl::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (CameraFraming framing : allCases<CameraFraming>()) {
            if (segment(framing).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), QString::fromStdString(title(framing)), this, segment(framing));
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace quillaro
