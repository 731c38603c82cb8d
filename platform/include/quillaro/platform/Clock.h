#pragma once

#include <chrono>
#include <memory>

#include "quillaro/platform/Json.h"

namespace quillaro {

// The injectable clock: every wait and every time stamp goes through one, so tests run on a
// manual clock and never sleep.
class Clock {
public:
    using Steady = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    // Monotonic host time: the clock the audio tap, camera frames and link clock stamp with.
    virtual Steady now() const = 0;
    // Wall-clock time for dates written to files.
    virtual Date wallNow() const = 0;

    // Monotonic host time in seconds.
    double seconds() const {
        return std::chrono::duration<double>(now().time_since_epoch()).count();
    }
};

class SystemClock final : public Clock {
public:
    Steady now() const override { return std::chrono::steady_clock::now(); }
    Date wallNow() const override { return std::chrono::system_clock::now(); }
    static std::shared_ptr<SystemClock> shared();
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Date wallStart = json::dateFromSeconds1970(1.7e9)) : wall_(wallStart) {}
    Steady now() const override { return steady_; }
    Date wallNow() const override { return wall_; }
    void advance(std::chrono::nanoseconds by) {
        steady_ += by;
        wall_ += std::chrono::duration_cast<Date::duration>(by);
    }
    void advanceSeconds(double s) {
        advance(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(s)));
    }
    void setWall(Date d) { wall_ = d; }

private:
    Steady steady_{std::chrono::seconds(1000)};
    Date wall_;
};

}  // namespace quillaro
