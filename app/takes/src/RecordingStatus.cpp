/*
 * Picks the one status to show, by rank: a failed take's message, then the recorder's own failure,
 * then the last recording, which is held back while another is being made.
 */
#include "quillaro/takes/RecordingStatus.h"

namespace quillaro {

RecordingStatus recordingStatus(const TakePhase& phase, const std::optional<std::string>& recorderFailure,
                                const std::optional<std::filesystem::path>& lastRecording, bool isRecording) {
    if (const auto* failed = std::get_if<take_phase::Failed>(&phase)) return recording_status::Failure{failed->message};
    if (recorderFailure) return recording_status::Failure{*recorderFailure};
    if (lastRecording && !isRecording) return recording_status::LastRecording{*lastRecording};
    return recording_status::None{};
}

}  // namespace quillaro
