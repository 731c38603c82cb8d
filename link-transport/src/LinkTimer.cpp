/*
 * Supplies the time and delayed calls, either from the system or from a clock moved by hand. Both
 * timers run the work through a queued call on the context's thread, so it does not run inside
 * schedule() or advance(). The manual timer keeps its entries in a locked list, from which
 * advance() takes those that are due.
 */
#include "quillaro/link-transport/LinkTimer.h"

#include <algorithm>
#include <ctime>

#include <QMetaObject>
#include <QTimer>

namespace quillaro {
namespace {

class SystemLinkTimer final : public LinkTimer {
public:
    Instant now() const override {
        timespec ts{};
        // This clock goes on counting while the device is suspended and does not jump when the
        // wall clock is set.
        clock_gettime(CLOCK_BOOTTIME, &ts);
        return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
    }

    void schedule(QObject* context, std::chrono::nanoseconds delay, std::function<void()> work) override {
        // A timer has to start on its context's thread; round up so a check never runs early.
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, std::chrono::nanoseconds(0)));
        QMetaObject::invokeMethod(
            context,
            [context, ms, work = std::move(work)]() mutable {
                QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(work));
            },
            Qt::QueuedConnection);
    }
};

}  // namespace

std::shared_ptr<LinkTimer> LinkTimer::system() {
    static auto timer = std::make_shared<SystemLinkTimer>();
    return timer;
}

LinkTimer::Instant ManualLinkTimer::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualLinkTimer::schedule(QObject* context, std::chrono::nanoseconds delay, std::function<void()> work) {
    std::lock_guard lock(mutex_);
    // The running number lets work due at the same instant go out in the order it was scheduled.
    entries_.push_back({now_ + std::max(delay, std::chrono::nanoseconds(0)), scheduled_++, context, std::move(work)});
}

// The time moves in one step, so work that schedules again counts from the new time, not from its
// own due time.
void ManualLinkTimer::advance(std::chrono::nanoseconds by) {
    std::vector<Entry> due;
    {
        std::lock_guard lock(mutex_);
        now_ += by;
        // An entry due exactly now is taken: after advancing from 0 to 5, one due at 5 goes and
        // one due at 6 stays.
        auto split = std::stable_partition(entries_.begin(), entries_.end(),
                                           [this](const Entry& e) { return e.due > now_; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(entries_.end()));
        entries_.erase(split, entries_.end());
    }
    std::sort(due.begin(), due.end(),
              [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& entry : due) {
        // Posted after the lock is released; an entry whose context is null is dropped.
        if (entry.context) QMetaObject::invokeMethod(entry.context.data(), std::move(entry.work), Qt::QueuedConnection);
    }
}

std::size_t ManualLinkTimer::pending() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace quillaro
