/*
 * Paints the newest camera picture into the widget, either straight from the feed or from a
 * composited layer when one is set. Sources put their news into a shared, locked inbox, which asks
 * the view for one repaint at a time. Painting then takes the newest frame, scales it to the
 * picture's rectangle and draws it, mirrored if wanted. display() chooses the source, the
 * mirroring and the rectangle.
 */
#include "quillaro/camera/CameraLayerView.h"

#include <QPainter>
#include <QPointer>

#include <mutex>

#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/CompositedPreviewLayer.h"

namespace quillaro {

// What the capture thread reaches: the newest frame and one pending repaint request. The view
// clears `view` before it goes, so no request is posted to a view that no longer exists. The
// feed's callbacks are left to the next view to replace: clearing them here would also clear
// those of a view made meanwhile (the window's pane comes up before the editor's goes).
struct CameraLayerView::Inbox {
    // Guards all the fields below, which the feed's callback and the view both use.
    std::mutex lock;
    std::optional<CameraFrame> newest;
    bool posted = false;
    CameraLayerView* view = nullptr;

    // A null frame only asks for a repaint, as the composited layer keeps its own pictures. Frames
    // that arrive before the view has painted overwrite each other: three in a row post one
    // request, and the third is painted.
    void put(const CameraFrame* frame) {
        std::lock_guard guard(lock);
        if (!view) return;
        if (frame) newest = *frame;
        if (posted) return;
        posted = true;
        // The queued call runs on the view's own thread. It is posted under the lock, so the
        // destructor cannot clear the view in between.
        QMetaObject::invokeMethod(view, [v = view] { v->repaintRequested(); }, Qt::QueuedConnection);
    }
    // Clearing posted lets the next frame ask for a repaint again. The frame is copied and stays
    // in the inbox, so a repaint without news still has a picture.
    std::optional<CameraFrame> take() {
        std::lock_guard guard(lock);
        posted = false;
        return newest;
    }
};

CameraLayerView::CameraLayerView(CameraFeed& feed, QWidget* parent)
    : QWidget(parent), inbox_(std::make_shared<Inbox>()) {
    // Lets Qt skip clearing the background, which holds because paintEvent fills the whole
    // rectangle with black first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    inbox_->view = this;
    // The callback holds the inbox and not the view, so it may outlive the view.
    feed.sendPreview([inbox = inbox_](const CameraFrame& frame) { inbox->put(&frame); });
}

CameraLayerView::~CameraLayerView() {
    std::lock_guard guard(inbox_->lock);
    inbox_->view = nullptr;
    inbox_->newest.reset();
}

void CameraLayerView::repaintRequested() { update(); }

void CameraLayerView::display(bool mirrored, CompositedPreviewLayer* composited, const FramePreviewLayout& layout) {
    bool relayout = false;
    if (mirrored != mirrored_) {
        mirrored_ = mirrored;
        relayout = true;
    }
    if (composited != composited_) {
        // The old layer is detached first and its last picture dropped. The new one starts with
        // the picture it already shows, if there is one, without waiting for its next frame.
        if (composited_) composited_->onFrame({});
        composited_ = composited;
        compositedFrame_.reset();
        if (composited_) {
            composited_->onFrame([inbox = inbox_] { inbox->put(nullptr); });
            if (auto shown = composited_->shown()) compositedFrame_ = shown->image;
        }
        relayout = true;
    }
    if (!placement_ || !(*placement_ == layout)) {
        placement_ = layout;
        relayout = true;
    }
    if (relayout) place();
}

QRectF CameraLayerView::pictureRect() const { return picture_; }

void CameraLayerView::place() {
    ++layoutPasses_;
    const Rect r = placement_ ? placement_->picture : Rect();
    // A missing or empty placement falls back to the whole widget, and resizeEvent keeps that case
    // up to date.
    picture_ = r.width() > 0 && r.height() > 0 ? QRectF(r.minX(), r.minY(), r.width(), r.height()) : QRectF(rect());
    update();
}

void CameraLayerView::resizeEvent(QResizeEvent*) {
    const Rect r = placement_ ? placement_->picture : Rect();
    if (r.width() <= 0 || r.height() <= 0) picture_ = QRectF(rect());
}

std::optional<CameraFrame> CameraLayerView::newestFrame() {
    // Taken even when a composited layer supplies the picture, because this clears the pending
    // request. Without it, the inbox would never post another repaint.
    auto plain = inbox_->take();
    if (!composited_) return plain;
    // When the layer has nothing new, the last composited picture is painted again.
    if (auto next = composited_->take()) compositedFrame_ = next->image;
    return compositedFrame_;
}

void CameraLayerView::paintFrame(QPainter& painter, const CameraFrame& frame) {
    const qreal ratio = devicePixelRatioF();
    // The frame is rendered in device pixels, so a 400 by 225 picture at ratio 2 becomes 800 by
    // 450. The placement then maps it back onto the picture's rectangle.
    const QSize pixels = (picture_.size() * ratio).toSize();
    const QImage image = picturer_.render(frame, pixels);
    if (image.isNull()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(PreviewPicture::placement(image.size(), picture_, mirrored_), true);
    painter.drawImage(QPointF(0, 0), image);
    painter.restore();
}

void CameraLayerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setClipRect(rect());
    if (auto frame = newestFrame()) {
        paintFrame(painter, *frame);
        painted_ = true;
    }
}

}  // namespace quillaro
