#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QObject>
#include <QPointer>

namespace quillaro {

// The link's clock and its timed checks (start timeouts, the silence watchdog, the hello limit).
// Every timed check goes through one, so tests drive them with a manual timer instead of waiting.
class LinkTimer {
public:
    // Nanoseconds of a clock that keeps counting while the computer sleeps.
    using Instant = std::chrono::nanoseconds;

    virtual ~LinkTimer() = default;
    virtual Instant now() const = 0;
    // Runs `work` on `context`'s thread once `delay` has passed; dropped when `context` is gone.
    // May be called from any thread.
    virtual void schedule(QObject* context, std::chrono::nanoseconds delay, std::function<void()> work) = 0;

    // The system's boot-time clock with Qt timers.
    static std::shared_ptr<LinkTimer> system();
};

// A timer whose clock moves only by advance(); due work is then posted to its context's thread,
// earliest first.
class ManualLinkTimer final : public LinkTimer {
public:
    Instant now() const override;
    void schedule(QObject* context, std::chrono::nanoseconds delay, std::function<void()> work) override;

    void advance(std::chrono::nanoseconds by);
    // Work scheduled and not yet due.
    std::size_t pending() const;

private:
    struct Entry {
        Instant due;
        std::uint64_t order;
        QPointer<QObject> context;
        std::function<void()> work;
    };
    mutable std::mutex mutex_;
    Instant now_{std::chrono::seconds(1000)};
    std::uint64_t scheduled_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace quillaro
