#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "quillaro/core/TelemetryEvent.h"
#include "quillaro/platform/Clock.h"

namespace quillaro {

class CuelineDisplayController;
class CuelineSession;
class CuelineSettings;
class TakeController;
class Timeline;

// What the take bar's buttons do besides recording: a practice reading of the whole script, and
// the one stop that abandons a starting take or ends a practice reading. A plain value over the
// shared objects, which must outlive it; main thread only.
struct TakeActions {
    CuelineSession* session = nullptr;
    TakeController* take = nullptr;
    CuelineDisplayController* controller = nullptr;
    CuelineSettings* settings = nullptr;
    // Sends a usage event; empty for none.
    std::function<void(const TelemetryEvent&)> analytics;
    // The presenter's waits.
    std::shared_ptr<Timeline> timeline;
    // The wall clock of the take clock.
    std::shared_ptr<const Clock> clock = SystemClock::shared();

    // Reads the whole script with the chosen model, the cue window shown on the preferred screen.
    QCoro::Task<> practice() const;
    void stop() const;
};

}  // namespace quillaro
