// The microphone's access and inputs, and moving a running tap to another input.

#include "CuelineSessionHandle.h"
#include "quillaro/engine/CuelineSession.h"

namespace quillaro {

using namespace session_phase;

void CuelineSession::refreshMicrophoneAccess() {
    assign(microphone_, services_.microphoneAccess(), &CuelineSession::microphoneChanged);
}

QCoro::Task<> CuelineSession::requestMicrophoneAccess() {
    assign(microphone_, services_.requestMicrophoneAccess(), &CuelineSession::microphoneChanged);
    co_return;
}

void CuelineSession::refreshInputs() {
    assign(inputs_, services_.availableInputs(), &CuelineSession::inputsChanged);
    // Tested against the list just assigned: a preferred input that has been unplugged falls back
    // to no preference, which also moves a running tap.
    if (AudioInputSelector::isMissing(preferredInput_, inputs_)) {
        useInput(std::nullopt);
    }
}

// Outside a run the choice is only stored. During one the speech sink comes off, the tap changes
// input and the sink is added again.
void CuelineSession::useInput(const std::optional<std::string>& deviceUID) {
    if (deviceUID == preferredInput_) {
        return;
    }
    // Stored first, because the tap below reads preferredInput_. The new choice stays even if the
    // tap then fails.
    assign(preferredInput_, deviceUID, &CuelineSession::preferredInputChanged);
    if (!holds<Running>(phase_) || !engine_) {
        return;
    }
    tap_.removeSink(sinkName);
    try {
        tap_.use(preferredInput_);
        addSpeechSink();
    } catch (const std::exception& error) {
        setPhase(Failed{error.what()});
    }
}

}  // namespace quillaro
