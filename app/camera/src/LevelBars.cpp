/*
 * Draws a row of bars that sway while active and rest low otherwise. setActive() starts or stops a
 * chain of timed steps; each one stores the time, asks for a repaint and schedules the next.
 * Painting reads that stored time, so the bars move only as steps come in. With Reduce Motion on
 * no chain runs and active bars keep a fixed height.
 */
#include "quillaro/camera/LevelBars.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPointer>

#include <cmath>

#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

// The bars are decoration: screen readers pass over them.
class LevelBarsAccessible : public QAccessibleWidget {
public:
    explicit LevelBarsAccessible(QWidget* bars) : QAccessibleWidget(bars, QAccessible::Graphic) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface* levelBarsFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("quillaro::LevelBars") && object && object->isWidgetType()) {
        return new LevelBarsAccessible(static_cast<QWidget*>(object));
    }
    // Null tells Qt that this factory does not know the class, so others get their turn.
    return nullptr;
}

}  // namespace

// frameTime_ is read from timeline_, which must therefore be initialised first. Without a timeline
// the system one is used.
LevelBars::LevelBars(std::vector<double> heights, std::shared_ptr<Timeline> timeline, QWidget* parent)
    : QWidget(parent),
      heights_(std::move(heights)),
      timeline_(timeline ? std::move(timeline) : Timeline::system()),
      frameTime_(timeline_->uptime()) {
    // A static local installs the factory once for the process, however many rows are created.
    static const bool installed = (QAccessible::installFactory(levelBarsFactory), true);
    (void)installed;
    setFixedSize(sizeHint());
}

LevelBars::~LevelBars() = default;

// The share of its full height a bar gets: 0.25 at rest, 0.7 with Reduce Motion, otherwise between
// 0.35 and 1. The 1.3 per index puts neighbours out of step: at time 0 bar 0 stands at 0.35 and
// bar 1 at about 0.98.
double LevelBars::factor(int index, bool active, bool reduceMotion, double t) {
    if (!active) return 0.25;
    if (reduceMotion) return 0.7;
    return std::abs(std::sin(index * 1.3 + t * 5)) * 0.65 + 0.35;
}

QSize LevelBars::sizeHint() const {
    const int n = int(heights_.size());
    // Gaps lie between bars, one fewer than there are bars; an empty row is caught because it
    // would come out as minus one spacing.
    return {n == 0 ? 0 : n * barWidth + (n - 1) * spacing, rowHeight};
}

bool LevelBars::reduceMotion() {
    return KitAppearance::shared().reduceMotion();
}

void LevelBars::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active_ && !reduceMotion()) {
        startSteps();
    } else {
        stopSteps();
    }
    update();
}

void LevelBars::startSteps() {
    if (stepping_) return;
    stepping_ = true;
    frameTime_ = timeline_->uptime();
    scheduleStep();
}

void LevelBars::stopSteps() {
    stepping_ = false;
    // Makes any step still waiting stale. If the bars stop at number 4 and start again at 5, the
    // old step finds 4 is not 5 and ends, so two chains never run side by side.
    ++steps_;
}

void LevelBars::scheduleStep() {
    timeline_->after(step, [self = QPointer<LevelBars>(this), number = steps_] {
        if (!self || number != self->steps_) return;
        // Reduce Motion turned on while the bars moved: they stand still from now on.
        if (!self->active_ || reduceMotion()) {
            self->stopSteps();
            self->update();
            return;
        }
        self->frameTime_ = self->timeline_->uptime();
        self->update();
        self->scheduleStep();
    });
}

void LevelBars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool reduce = reduceMotion();
    const QColor white = AppPalette::colour(0xFFFFFF, 0.85);
    for (std::size_t i = 0; i < heights_.size(); ++i) {
        const double h = heights_[i] * factor(int(i), active_, reduce, frameTime_);
        const QRectF bar(double(i) * (barWidth + spacing), (rowHeight - h) / 2, barWidth, h);
        KitPaint::roundedFill(p, bar, barWidth / 2.0, white);
    }
}

}  // namespace quillaro
