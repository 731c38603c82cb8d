#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <filesystem>
#include <optional>

#include "quillaro/core/TakeBar.h"
#include "quillaro/display/TakePhase.h"
#include "quillaro/platform/Clock.h"

namespace quillaro {

class CuelineSession;

// The take under way as the cue display and its controller panel see it. The take controller
// implements it; the canvas only reads, the panel also starts, stops and moves takes.
class TakeStatus : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The take's phase is running: a take is being recorded.
    virtual bool isRecording() const = 0;
    // The take bar's mode for the session (running, counting down and preparing from the take,
    // otherwise from the session's starting and following).
    virtual TakeBarMode barMode(const CuelineSession& session) const = 0;
    virtual const TakePhase& phase() const = 0;
    // When the running take began recording.
    virtual const std::optional<Date>& startedAt() const = 0;
    // The file of the last take saved.
    virtual const std::optional<std::filesystem::path>& lastSaved() const = 0;

    // Starts a take when idle or failed; does nothing otherwise.
    virtual void start() = 0;
    // Running: stops and saves; preparing or counting down: cancels; otherwise starts.
    virtual void toggle() = 0;
    // Saves the running take and records the given chapter next.
    virtual QCoro::Task<> restart(int chapter) = 0;

signals:
    // The take's phase changed (and with it what isRecording and barMode answer).
    void phaseChanged();
    void startedAtChanged();
    void lastSavedChanged();
};

}  // namespace quillaro
