#pragma once

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

#include "quillaro/core/TelemetryEvent.h"

namespace quillaro {

class CuelineSession;
class CuelineSettings;
class TakeStatus;

// What the controller panel's buttons do to the session and the take. Copies share the stores,
// which belong to the application and outlive every panel.
struct PanelActions {
    QPointer<CuelineSession> session;
    QPointer<TakeStatus> take;
    QPointer<CuelineSettings> settings;
    // Sends a usage event: the application's analytics owner, which sends only while its client
    // runs and the user allows it. Empty: nothing is sent.
    std::function<void(const TelemetryEvent&)> capture;

    // Follows the voice with the speech model chosen in the settings, without a take; once
    // following runs, "reading_started" goes out with that model.
    QCoro::Task<> practice() const;
    void record() const;
    // Stops the take that prepares, counts down or runs, or else the session's following.
    void stop() const;
};

}  // namespace quillaro
