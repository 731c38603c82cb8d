/*
 * Turns clap gestures into starting or stopping a take. update() switches the listener on or off
 * from the settings; each gesture then passes through handleClaps(), which weighs the count
 * against the take's phase. Construction alone does not listen, so update() must be called first,
 * and again when those settings change.
 */
#include "quillaro/camera/ClapControl.h"

#include <QApplication>
#include <QPointer>

#include "quillaro/core/ClapDetector.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/ClapListener.h"

namespace quillaro {

ClapControl::ClapControl(std::unique_ptr<ClapListener> listener, std::unique_ptr<ClapTake> take,
                         CuelineSettings& settings, std::function<void()> record, QObject* parent)
    : QObject(parent),
      listener_(std::move(listener)),
      take_(std::move(take)),
      settings_(settings),
      record_(std::move(record)) {}

ClapControl::~ClapControl() = default;

// Claps count only while the camera or the sound pane is showing.
bool ClapControl::listens(bool clapToStartAndStop, bool showCamera, bool showSound) {
    return clapToStartAndStop && (showCamera || showSound);
}

// The same count can mean different things, so whether a take is running goes into the lookup
// along with the count. A count without a command does nothing.
ClapControl::Action ClapControl::action(int count, const TakePhase& phase) {
    const bool running = std::holds_alternative<take_phase::Running>(phase);
    // A take being prepared, counted down or failed is not started by claps.
    if (!running && !std::holds_alternative<take_phase::Idle>(phase)) return Action::none;
    const std::optional<ClapCommand> command = clapCommandFor(count, running);
    if (!command) return Action::none;
    return *command == ClapCommand::stop ? Action::stop : Action::record;
}

void ClapControl::update() {
    if (!listens(settings_.clapToStartAndStop(), settings_.showCamera(), settings_.showSound())) {
        listener_->stop();
        return;
    }
    // The guarded pointer drops a gesture delivered after the control has gone.
    listener_->listen([control = QPointer<ClapControl>(this)](const ClapGesture& gesture) {
        if (control) control->handleClaps(gesture.count, gesture.firstClap);
    });
}

void ClapControl::handleClaps(int count, double firstClap) {
    // A window-modal dialog, the sheet of its window, is on the modal stack too.
    if (QApplication::activeModalWidget() != nullptr) return;
    switch (action(count, take_->phase())) {
        case Action::none:
            break;
        case Action::record:
            if (record_) record_();
            break;
        case Action::stop:
            // Cuts ahead of the first clap rather than where the gesture was recognised, so a
            // first clap at 10 gives a cut at 10 minus cutBefore.
            take_->stop(firstClap - cutBefore);
            break;
    }
}

}  // namespace quillaro
