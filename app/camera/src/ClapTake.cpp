/*
 * Passes phase and stop requests on to the take controller; with a null pointer the phase reads as
 * idle and stop() does nothing.
 */
#include "quillaro/camera/ClapTake.h"

#include "quillaro/takes/TakeController.h"

namespace quillaro {

ControllerClapTake::ControllerClapTake(TakeController& take) : take_(&take) {}

TakePhase ControllerClapTake::phase() const {
    return take_ ? take_->phase() : TakePhase{take_phase::Idle{}};
}

QCoro::Task<> ControllerClapTake::stop(double cutAt) {
    if (take_) co_await take_->stop(cutAt);
}

}  // namespace quillaro
