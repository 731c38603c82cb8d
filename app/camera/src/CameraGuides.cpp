/*
 * Draws the lines that divide the picture into thirds and places a draggable ring at the lens
 * marker. The ring reports its drag as a distance from the press point, and the guides add that to
 * the marker as it stood when the drag began. The result goes out through the setter callback; the
 * ring itself moves only when display() brings the new marker back or the widget is resized.
 */
#include "quillaro/camera/CameraGuides.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "quillaro/camera/CameraStageRules.h"
#include "quillaro/camera/CameraTexts.h"

namespace quillaro {

namespace {

const QColor ringColour = QColor::fromRgbF(1.0, 0.78, 0.36);

}  // namespace

LensRing::LensRing(QWidget* parent) : QWidget(parent), scale_(this, 1.0) {
    setFixedSize(area, area);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::OpenHandCursor);
    setToolTip(CameraTexts::lensHelp);
    // Only the circle is the ring's: the corners of its square let the pointer through.
    setMask(QRegion(rect(), QRegion::Ellipse));
}

void LensRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = scale_.value();
    // Half the pen's width lies outside the radius, so subtracting 1.5 first makes the outer edge
    // exactly ring / 2 at scale 1.
    const double radius = (ring - 1.5) / 2.0 * s;
    QColor colour = ringColour;
    colour.setAlphaF(dragging() ? 1.0 : 0.85);
    p.setPen(QPen(colour, 1.5 * s));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(rect()).center(), radius, radius);
}

void LensRing::setHovering(bool hovering) {
    if (hovering == hovering_) return;
    hovering_ = hovering;
}

void LensRing::enterEvent(QEnterEvent*) { setHovering(true); }
void LensRing::leaveEvent(QEvent*) { setHovering(false); }

// Hiding ends a running drag, so the ring does not reappear with an old press or anchor still set.
void LensRing::hideEvent(QHideEvent*) {
    setHovering(false);
    if (dragging()) endDrag();
    pressedAt_.reset();
}

void LensRing::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return event->ignore();
    pressedAt_ = event->globalPosition();
}

void LensRing::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_) return event->ignore();
    // Global coordinates are needed because the ring moves under the pointer during the drag,
    // which would shift local ones.
    const QPointF t = event->globalPosition() - *pressedAt_;
    if (!anchor_) {
        // The threshold applies to the straight distance and only until the drag starts: a move of
        // (3, 4) counts as 5. Afterwards the full distance from the press is reported, including
        // the part before the threshold.
        if (std::hypot(t.x(), t.y()) < CameraStageRules::dragStart) return;
        anchor_ = *pressedAt_;
        scale_.animate(1.15, Motion::hover());
    }
    if (onDrag) onDrag(t);
    QWidget::update();
}

void LensRing::mouseReleaseEvent(QMouseEvent*) {
    pressedAt_.reset();
    if (dragging()) endDrag();
}

void LensRing::endDrag() {
    anchor_.reset();
    scale_.animate(1.0, Motion::hover());
    if (onDragEnd) onDragEnd();
    QWidget::update();
}

// Qt sends this in place of the second press, so pressedAt_ stays empty and moving during the
// second click starts no drag.
void LensRing::mouseDoubleClickEvent(QMouseEvent*) {
    if (onReset) onReset();
}

CameraGuides::CameraGuides(std::function<void(LensMarker)> setMarker, QWidget* parent)
    : QWidget(parent), setMarker_(std::move(setMarker)), ring_(new LensRing(this)) {
    ring_->onDrag = [this](QPointF t) {
        // The distance is a total, so it must be added to the marker from the drag's start. Added
        // to the current one, reports of 10 and then 20 pixels would move it by 30.
        if (!anchor_) anchor_ = marker_;
        const LensMarker next = anchor_->offset(t.x(), t.y(), width(), height());
        if (setMarker_) setMarker_(next);
    };
    ring_->onDragEnd = [this] { anchor_.reset(); };
    ring_->onReset = [this] {
        if (setMarker_) setMarker_(LensMarker::defaultMarker());
    };
    ring_->hide();
    hide();
}

void CameraGuides::display(bool visible, LensMarker marker) {
    marker_ = marker;
    if (visible != visible_) {
        visible_ = visible;
        setVisible(visible);
        ring_->setVisible(visible);
    }
    placeRing();
    QWidget::update();
}

void CameraGuides::resizeEvent(QResizeEvent*) { placeRing(); }

void CameraGuides::placeRing() {
    // The marker is held as fractions of the widget's size, so x = 0.5 in a 400-pixel width is
    // 200. This is why a resize places the ring again.
    const QPointF centre(width() * marker_.x, height() * marker_.y);
    ring_->move((centre - QPointF(LensRing::area / 2.0, LensRing::area / 2.0)).toPoint());
}

void CameraGuides::paintEvent(QPaintEvent*) {
    if (!visible_) return;
    QPainter p(this);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.24), 1));
    const double w = width(), h = height();
    for (double f : {1.0 / 3.0, 2.0 / 3.0}) {
        p.drawLine(QPointF(w * f, 0), QPointF(w * f, h));
        p.drawLine(QPointF(0, h * f), QPointF(w, h * f));
    }
}

}  // namespace quillaro
