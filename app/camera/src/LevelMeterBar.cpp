/*
 * Draws the microphone level as a capsule that fills from green to red, and reports it to screen
 * readers as a percentage. setLevel() stores the raw value; clamping happens where it is used, for
 * the fill, the percentage and the accessible text alike. Dimming fades the fill and leaves the
 * track as it is.
 */
#include "quillaro/camera/LevelMeterBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "quillaro/camera/CameraTexts.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

double clampedLevel(double level) {
    // NaN needs its own case: std::clamp would hand it back unchanged, and converting it to int is
    // undefined.
    return std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
}

// One element for screen readers: "Microphone level", "42 percent".
class LevelMeterBarAccessible : public QAccessibleWidget {
public:
    explicit LevelMeterBarAccessible(LevelMeterBar* bar) : QAccessibleWidget(bar, QAccessible::Indicator) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return CameraTexts::levelName;
        if (t == QAccessible::Value) {
            return CameraTexts::percentText(LevelMeterBar::percent(static_cast<LevelMeterBar*>(widget())->level()));
        }
        return QAccessibleWidget::text(t);
    }
    // Claims no children, so the meter is read as a single element.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* levelMeterBarFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("quillaro::LevelMeterBar") && object && object->isWidgetType()) {
        return new LevelMeterBarAccessible(static_cast<LevelMeterBar*>(object));
    }
    return nullptr;
}

}  // namespace

LevelMeterBar::LevelMeterBar(QWidget* parent) : QWidget(parent), opacity_(this, 1) {
    static const bool installed = (QAccessible::installFactory(levelMeterBarFactory), true);
    (void)installed;
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int LevelMeterBar::percent(double level) {
    // Cuts off rather than rounds, so 0.429 reads as 42 and 100 appears only at full level.
    return static_cast<int>(clampedLevel(level) * 100);
}

double LevelMeterBar::fillWidth(double level, double width) {
    return clampedLevel(level) * width;
}

void LevelMeterBar::setLevel(double level) {
    if (level == level_) return;
    level_ = level;
    update();
    // Screen readers do not notice a repaint, so the new value is announced separately.
    QAccessibleValueChangeEvent event(this, percent(level));
    QAccessible::updateAccessibility(&event);
}

void LevelMeterBar::setDimmed(bool dimmed) {
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    opacity_.animate(dimmed ? dimmedOpacity : 1.0, Motion::fade());
}

void LevelMeterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, width(), barHeight);
    KitPaint::capsuleFill(p, track, AppPalette::hairline.resolved());
    const double fill = fillWidth(level_, width());
    if (fill <= 0) return;
    // The gradient spans the whole track, not the fill, so a colour belongs to a fixed level: at
    // 0.5 only green shows, and yellow starts to mix in past 0.7.
    QLinearGradient gradient(track.topLeft(), track.topRight());
    gradient.setColorAt(0, AppPalette::green.colour());
    gradient.setColorAt(0.7, AppPalette::green.colour());
    gradient.setColorAt(0.85, AppPalette::yellow.colour());
    gradient.setColorAt(1.0, AppPalette::red.colour());
    QPainterPath mask;
    // The mask is what sets the visible length. When the fill is shorter than the bar is high, its
    // horizontal radius shrinks to half the fill, so a sliver stays rounded and does not need more
    // width than it has.
    mask.addRoundedRect(QRectF(0, 0, fill, barHeight), std::min(fill, double(barHeight)) / 2, barHeight / 2.0);
    // Set after the track is painted, which keeps the track at full strength while the fill is
    // dimmed.
    p.setOpacity(opacity_.value());
    p.setClipPath(mask);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(track, barHeight / 2.0, barHeight / 2.0);
}

}  // namespace quillaro
