/*
 * Runs callbacks after a delay, either on Qt's timers in real time or on a clock that moves only
 * when told to. The manual one queues its wakes, and advance() fires those that fall due.
 */
#include "quillaro/engine/Timeline.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace quillaro {

namespace {

class SystemTimeline final : public Timeline {
public:
    double uptime() const override { return SystemClock::shared()->seconds(); }
    void after(Duration delay, std::function<void()> fire) override {
        // Rounded up so that the callback is not early: 16.2 ms becomes 17.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(delay);
        // A precise timer: the ticker's 16 ms must not be stretched to the coarse timers' 5%.
        QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(), std::move(fire));
    }
};

}  // namespace

std::shared_ptr<Timeline> Timeline::system() {
    static const auto shared = std::make_shared<SystemTimeline>();
    return shared;
}

void ManualTimeline::after(Duration delay, std::function<void()> fire) {
    wakes_.push_back({clock_.now() + std::max(delay, Duration::zero()), next_++, std::move(fire)});
}

// The clock stands at each wake's due time while it fires, and wakes added by a callback also run
// if due by the end.
void ManualTimeline::advance(Duration by) {
    const auto end = clock_.now() + by;
    for (;;) {
        auto first = std::min_element(wakes_.begin(), wakes_.end(), [](const Wake& a, const Wake& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (first == wakes_.end() || first->due > end) {
            break;
        }
        // Taken out before firing, because the callback may add wakes and invalidate the iterator.
        auto wake = std::move(*first);
        wakes_.erase(first);
        clock_.advance(wake.due - clock_.now());
        wake.fire();
    }
    clock_.advance(end - clock_.now());
}

void ManualTimeline::advanceSeconds(double seconds) {
    advance(std::chrono::round<Duration>(std::chrono::duration<double>(seconds)));
}

}  // namespace quillaro
