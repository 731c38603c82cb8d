#pragma once

#include <QPointer>

#include <qcoro/qcorotask.h>

#include "quillaro/display/TakePhase.h"

namespace quillaro {

class TakeController;

// What the clap control reads of the take and asks of it.
class ClapTake {
public:
    virtual ~ClapTake() = default;
    virtual TakePhase phase() const = 0;
    // Stops the running take, its recording cut at `cutAt` on the microphone's host clock.
    virtual QCoro::Task<> stop(double cutAt) = 0;
};

// The application's take controller as the clap control's take; once it is gone, the take is
// idle and stops nothing.
class ControllerClapTake final : public ClapTake {
public:
    explicit ControllerClapTake(TakeController& take);
    TakePhase phase() const override;
    QCoro::Task<> stop(double cutAt) override;

private:
    QPointer<TakeController> take_;
};

}  // namespace quillaro
