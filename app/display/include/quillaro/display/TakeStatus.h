#pragma once

#include <QObject>

#include "quillaro/core/TakeBar.h"

namespace quillaro {

class CuelineSession;

// What the cue display reads of the take under way. The take controller implements it; the
// canvas only reads, and redraws on phaseChanged().
class TakeStatus : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The take's phase is running: a take is being recorded.
    virtual bool isRecording() const = 0;
    // The take bar's mode for the session (running, counting down and preparing from the take,
    // otherwise from the session's starting and following).
    virtual TakeBarMode barMode(const CuelineSession& session) const = 0;

signals:
    // The take's phase changed (and with it what isRecording and barMode answer).
    void phaseChanged();
};

}  // namespace quillaro
