#include "quillaro/kit/FocusRing.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "quillaro/kit/AppPalette.h"

namespace quillaro {

namespace {

constexpr const char* radiusProperty = "quillaroFocusRingRadius";
constexpr const char* excludedProperty = "quillaroNoFocusRing";
constexpr double capsule = -1;
constexpr double defaultRadius = 6;

// Follows the keyboard: a QFocusFrame is moved onto each widget that the keys (Tab, Shift+Tab, a
// shortcut) give the focus to, above its siblings, and tracks its moves and resizes itself. A
// click or a window opening shows no ring; a window coming back shows the ring it had.
class Follower : public QObject {
public:
    explicit Follower(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget == QApplication::focusWidget()) follow(widget, static_cast<QFocusEvent*>(event)->reason());
        } else if (event->type() == QEvent::FocusOut && watched == keyed_ && frame_) {
            frame_->setWidget(nullptr);
        }
        return false;
    }

private:
    void follow(QWidget* now, Qt::FocusReason reason) {
        const bool byKeys = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::ShortcutFocusReason;
        const bool back = (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) && now == keyed_;
        if (!byKeys && !back) {
            keyed_ = nullptr;
            if (frame_) frame_->setWidget(nullptr);
            return;
        }
        keyed_ = now;
        if (now->isWindow() || FocusRing::isExcluded(*now)) return;
        // The frame lives in the focused widget's window, so it goes when that window goes.
        if (!frame_) frame_ = new QFocusFrame(now);
        frame_->setWidget(now);
    }

    QPointer<QFocusFrame> frame_;
    QPointer<QWidget> keyed_;
};

}  // namespace

void FocusRing::setRadius(QWidget& widget, double radius) { widget.setProperty(radiusProperty, radius); }

void FocusRing::setCapsule(QWidget& widget) { widget.setProperty(radiusProperty, capsule); }

void FocusRing::exclude(QWidget& widget) { widget.setProperty(excludedProperty, true); }

bool FocusRing::isExcluded(const QWidget& widget) { return widget.property(excludedProperty).toBool(); }

void FocusRing::paint(QPainter& painter, const QWidget& widget, const QRectF& frame) {
    const QVariant set = widget.property(radiusProperty);
    const QRectF inner = frame.adjusted(width, width, -width, -width);
    double radius = set.isValid() ? set.toDouble() : defaultRadius;
    if (radius < 0) radius = inner.height() / 2;
    radius = std::min(radius, std::min(inner.width(), inner.height()) / 2);
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(frame, radius + width, radius + width);
    ring.addRoundedRect(inner, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ring, AppPalette::focusRing.resolved());
    painter.restore();
}

void FocusRing::install() {
    static QPointer<QObject> follower;
    if (!follower) follower = new Follower(qApp);
}

}  // namespace quillaro
