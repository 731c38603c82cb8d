#pragma once

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "quillaro/platform/Clock.h"

namespace quillaro {

// The clock of the main thread's periodic work (the following ticker, the download watcher): it
// tells the uptime and wakes sleeping coroutines. The system one follows the steady clock on the
// Qt event loop; a manual one moves only when told, so tests and the follow tool's fast mode run
// on sound time instead of wall time.
class Timeline {
public:
    using Duration = std::chrono::nanoseconds;

    virtual ~Timeline() = default;

    // Seconds of the monotonic clock; the times handed to the scroll model.
    virtual double uptime() const = 0;
    // Calls `fire` once on the main thread after the delay.
    virtual void after(Duration delay, std::function<void()> fire) = 0;

    // `co_await timeline.sleep(16ms)` resumes the coroutine on the main thread after the delay.
    auto sleep(Duration delay) {
        struct Sleep {
            Timeline* timeline;
            Duration delay;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiting) {
                timeline->after(delay, [waiting] { waiting.resume(); });
            }
            void await_resume() const noexcept {}
        };
        return Sleep{this, delay};
    }

    static std::shared_ptr<Timeline> system();
};

class ManualTimeline final : public Timeline {
public:
    double uptime() const override { return clock_.seconds(); }
    void after(Duration delay, std::function<void()> fire) override;

    // Moves the clock forward, firing every wake-up that falls due on the way at its own time,
    // in time order, wake-ups set up meanwhile included.
    void advance(Duration by);
    void advanceSeconds(double seconds);
    // Wake-ups waiting.
    std::size_t pending() const { return wakes_.size(); }

private:
    struct Wake {
        Clock::Steady due;
        std::uint64_t order;
        std::function<void()> fire;
    };
    ManualClock clock_;
    std::vector<Wake> wakes_;
    std::uint64_t next_ = 0;
};

}  // namespace quillaro
