#pragma once

#include <string_view>

// The user texts of takes: the recorder's failure texts and those of the writers it reports.
namespace quillaro::recorderText {

inline constexpr std::string_view cameraOff = "Turn the camera on before recording.";
inline constexpr std::string_view folderUnwritable =
    "Quillaro cannot write to that folder. Choose another in Settings.";
inline constexpr std::string_view noFreeSpace = "Not enough free space to record.";
inline constexpr std::string_view cameraFormat = "That camera format cannot be recorded.";
inline constexpr std::string_view microphoneFormat = "That microphone format cannot be recorded.";
inline constexpr std::string_view cannotStart = "Could not start a recording there.";
inline constexpr std::string_view microphoneOpenPrefix = "Could not open the microphone: ";
inline constexpr std::string_view noVideo =
    "No video reached the recording — the camera stopped sending frames. Nothing was saved.";
inline constexpr std::string_view noSound = "No sound reached the recording. Nothing was saved.";
// A sound-only take whose writer stopped before the take did.
inline constexpr std::string_view soundStopped = "The sound could not be recorded. Nothing was saved.";
inline constexpr std::string_view notSaved = "The recording could not be saved.";

}  // namespace quillaro::recorderText
