#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "quillaro/display/TakePhase.h"

namespace quillaro {

// The one status line under the record button: a failure to dismiss (the take's own before the
// recorder's) or, when all is well and nothing records, the way to the last recording.
namespace recording_status {
struct None {
    bool operator==(const None&) const = default;
};
struct Failure {
    std::string message;
    bool operator==(const Failure&) const = default;
};
struct LastRecording {
    std::filesystem::path file;
    bool operator==(const LastRecording&) const = default;
};
}  // namespace recording_status

using RecordingStatus = std::variant<recording_status::None, recording_status::Failure, recording_status::LastRecording>;

RecordingStatus recordingStatus(const TakePhase& phase, const std::optional<std::string>& recorderFailure,
                                const std::optional<std::filesystem::path>& lastRecording, bool isRecording);

}  // namespace quillaro
