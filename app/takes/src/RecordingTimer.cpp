/*
 * Shows the time since a recording began, refreshed every second. Each tick works the text out
 * from the wall clock instead of counting up, so late ticks add no error, and then books the next
 * one.
 */
#include "quillaro/takes/RecordingTimer.h"

#include <QPointer>

#include "quillaro/core/RecordingClock.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/KitFonts.h"

namespace quillaro {

RecordingTimer::RecordingTimer(std::optional<Date> since, std::shared_ptr<Timeline> timeline,
                               std::shared_ptr<const Clock> clock, QWidget* parent)
    : KitLabel(clockText(since, clock->wallNow()), KitFonts::monospacedDigits(KitFonts::calloutSize), AppPalette::secondary,
               Lines::one, parent),
      since_(since),
      timeline_(std::move(timeline)),
      clock_(std::move(clock)) {
    tick();
}

QString RecordingTimer::clockText(const std::optional<Date>& since, Date now) {
    const double seconds = since ? std::chrono::duration<double>(now - *since).count() : 0.0;
    // A missing start gives zero, and so does a start later than now, as when the wall clock is
    // set back.
    return QString::fromStdString(RecordingClock::format(std::max(0.0, seconds)));
}

void RecordingTimer::tick() {
    setText(clockText(since_, clock_->wallNow()));
    // The timeline may call back after the label is deleted; the pointer is null by then and the
    // chain of ticks ends.
    const QPointer<RecordingTimer> self(this);
    timeline_->after(std::chrono::seconds(1), [self] {
        if (self) self->tick();
    });
}

}  // namespace quillaro
