/*
 * Describes what a take records: the stored name of each mode, its title and explanation, and
 * whether it needs the camera or leaves a file. A stored setting passes through recordingMode,
 * which turns a missing or unknown name into camera and sound, so its callers get a usable mode.
 */
#include "quillaro/core/RecordingMode.h"

#include <array>

namespace quillaro {

std::string_view rawValue(RecordingMode mode) {
    switch (mode) {
    case RecordingMode::cameraAndSound: return "cameraAndSound";
    case RecordingMode::soundOnly: return "soundOnly";
    case RecordingMode::nothing: return "nothing";
    }
    // For a value outside the cases, the same default as recordingMode uses.
    return "cameraAndSound";
}

template <>
std::optional<RecordingMode> fromRawValue<RecordingMode>(std::string_view raw) {
    // Searches the listed modes, so a mode must be in allCases to be read back from its name.
    for (auto mode : allCases<RecordingMode>()) {
        if (rawValue(mode) == raw) return mode;
    }
    return std::nullopt;
}

template <>
std::span<const RecordingMode> allCases<RecordingMode>() {
    // Static, because the returned span only refers to the array.
    static constexpr std::array cases{RecordingMode::cameraAndSound, RecordingMode::soundOnly, RecordingMode::nothing};
    return cases;
}

RecordingMode recordingMode(const std::optional<std::string>& stored) {
    if (!stored) return RecordingMode::cameraAndSound;
    // A name that is not recognised is treated like no setting at all.
    return fromRawValue<RecordingMode>(*stored).value_or(RecordingMode::cameraAndSound);
}

std::string title(RecordingMode mode) {
    switch (mode) {
    case RecordingMode::cameraAndSound: return "Camera and sound";
    case RecordingMode::soundOnly: return "Sound only";
    case RecordingMode::nothing: return "Nothing";
    }
    return {};
}

std::string explanation(RecordingMode mode) {
    switch (mode) {
    case RecordingMode::cameraAndSound: return "Each take saves the camera and the microphone as one video.";
    case RecordingMode::soundOnly: return "Each take saves the microphone alone. The camera stays off.";
    case RecordingMode::nothing:
        return "The cueline follows you, and no file is saved. For filming on a camera that records itself.";
    }
    return {};
}

bool usesCamera(RecordingMode mode) { return mode == RecordingMode::cameraAndSound; }

// Sound only saves a file without using the camera, so the two questions need separate answers.
bool savesFile(RecordingMode mode) { return mode != RecordingMode::nothing; }

}  // namespace quillaro
