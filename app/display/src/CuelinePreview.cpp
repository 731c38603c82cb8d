/*
 * Shows a live, scaled-down picture of the cue display. A canvas of the full display size lives
 * off screen; when it asks to be redrawn, the event filter discards frame_ and schedules a
 * repaint, and paintEvent renders the canvas anew and shrinks it. A null frame_ marks that a new
 * picture is needed, so repaints for other reasons reuse the old one.
 */
#include "quillaro/display/CuelinePreview.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "quillaro/display/CuelineCanvas.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/kit/AppPalette.h"

namespace quillaro {

namespace {
constexpr double cornerRadius = 10;
}  // namespace

CuelinePreview::CuelinePreview(CuelineSession& session, CuelineSettings& settings, TakeStatus& take,
                               std::shared_ptr<Timeline> timeline, QSizeF display, double width, QWidget* parent)
    : QWidget(parent),
      display_(display),
      width_(width),
      canvas_(std::make_unique<CuelineCanvas>(session, settings, take, std::move(timeline),
                                              CuelineCanvas::Options{false, 10, 26})) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(DisplayTexts::previewName());
    // Rounded up so that a fractional preview size is not cut off: a width of 320.5 gives 321.
    setFixedSize(QSize(int(std::ceil(previewSize().width())), int(std::ceil(previewSize().height()))));
    // With this attribute the canvas counts as shown without a window appearing. It gets the
    // display's size rather than the preview's, so it lays out as it would there.
    canvas_->setAttribute(Qt::WA_DontShowOnScreen);
    canvas_->resize(QSize(int(std::lround(display_.width())), int(std::lround(display_.height()))));
    canvas_->installEventFilter(this);
}

CuelinePreview::~CuelinePreview() = default;

QSizeF CuelinePreview::previewSize() const { return {width_, display_.height() * scale()}; }

QSize CuelinePreview::sizeHint() const { return size(); }

void CuelinePreview::setWidth(double width) {
    if (width == width_) return;
    width_ = width;
    // The cached picture was scaled for the old width. The canvas keeps its size, as only the
    // shrinking changes.
    frame_ = QImage();
    setFixedSize(QSize(int(std::ceil(previewSize().width())), int(std::ceil(previewSize().height()))));
    update();
}

void CuelinePreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt ignores update calls on a hidden widget, so the canvas has to be shown for its changes to
    // reach the event filter.
    canvas_->show();
}

void CuelinePreview::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    canvas_->hide();
}

bool CuelinePreview::eventFilter(QObject* watched, QEvent* event) {
    // The canvas asks for a frame: draw it here.
    if (watched == canvas_.get() && (event->type() == QEvent::UpdateRequest || event->type() == QEvent::UpdateLater)) {
        frame_ = QImage();
        update();
    }
    // The event still goes on to the canvas; the filter only listens.
    return QWidget::eventFilter(watched, event);
}

void CuelinePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF(0, 0), previewSize());
    QPainterPath rounded;
    rounded.addRoundedRect(frame, cornerRadius, cornerRadius);
    const double ratio = devicePixelRatioF();
    if (frame_.isNull()) {
        // Drawn as on the screen, then shrunk as a whole: scaling each of the canvas's own images
        // on its way would show their seams.
        QImage full(canvas_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        // Lets the canvas paint in its own units while the image holds more pixels: 1920 by 1080
        // at a ratio of 2 makes 3840 by 2160.
        full.setDevicePixelRatio(ratio);
        canvas_->render(&full, QPoint(), QRegion(), QWidget::DrawChildren);
        frame_ = full.scaled((previewSize() * ratio).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        frame_.setDevicePixelRatio(ratio);
    }
    painter.save();
    painter.setClipPath(rounded);
    painter.drawImage(QPointF(0, 0), frame_);
    painter.restore();
    // The hairline inside the same rounded rectangle.
    QPainterPath inner;
    // A pen 1 wide paints half a unit to each side of its path, so the path is set in by 0.5 and
    // its radius reduced by the same to follow the edge.
    inner.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.setPen(QPen(AppPalette::hairline.resolved(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(inner);
}

}  // namespace quillaro
