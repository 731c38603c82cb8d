/*
 * Paints the preview's current picture on black, turned and fitted to the widget, and repaints
 * when the picture or the rotation changes. PhonePreviewView adds a rotation that follows the
 * preview's own.
 */
#include "quillaro/phone/PreviewLayerView.h"

#include <QPainter>

#include "quillaro/phone/PreviewGeometry.h"

namespace quillaro {

PreviewLayerView::PreviewLayerView(PhonePreview& preview, QWidget* parent) : QWidget(parent), preview_(&preview) {
    // Qt no longer clears the widget before painting, so paintEvent must cover all of it; the
    // black fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&preview, &PhonePreview::pictureChanged, this, qOverload<>(&QWidget::update));
}

void PreviewLayerView::setRotation(int degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    update();
}

void PreviewLayerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!preview_ || preview_->picture().isNull()) return;
    const QImage& picture = preview_->picture();
    const PreviewLayerGeometry layer = PreviewLayerGeometry::of(QSizeF(size()), rotation_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin moves to the centre before the turn, so the picture rotates about the middle of
    // the view; the bounds are therefore laid around (0, 0).
    painter.translate(layer.centre);
    painter.rotate(layer.degrees);
    const QRectF bounds(QPointF(-layer.bounds.width() / 2, -layer.bounds.height() / 2), layer.bounds);
    painter.drawImage(aspectFit(QSizeF(picture.size()), bounds), picture);
}

PhonePreviewView::PhonePreviewView(PhonePreview& preview, QWidget* parent) : PreviewLayerView(preview, parent) {
    // The signal reports only later changes, so the current rotation is taken over here.
    setRotation(preview.rotation());
    const QPointer<PhonePreview> source(&preview);
    connect(&preview, &PhonePreview::rotationChanged, this, [this, source] {
        if (source) setRotation(source->rotation());
    });
}

}  // namespace quillaro
