#pragma once

#include <QString>

#include "quillaro/engine/SpeechModel.h"

namespace quillaro {

// The user texts of the camera and sound panes.
namespace CameraTexts {

// Section titles and row labels.
inline constexpr const char* microphone = "Microphone";
inline constexpr const char* input = "Input";
inline constexpr const char* level = "Level";
inline constexpr const char* speechModel = "Speech model";

// The microphone picker.
inline constexpr const char* systemDefault = "System default";
inline constexpr const char* pickerHelp = "Which microphone Quillaro listens to";
inline constexpr const char* refreshHelp = "Look again for microphones";
inline constexpr const char* noInputs = "No audio inputs found.";
// An input's entry: its name, and " (default)" for the system's default input.
QString inputEntry(const QString& name, bool isDefault);

// The microphone's status.
inline constexpr const char* canHearYou = "Quillaro can hear you";
inline constexpr const char* deniedHint =
    "Check that the sound server is running and lets Quillaro record, then come back.";
inline constexpr const char* switchingCaption = "Switching input restarts listening, keeping your place.";
inline constexpr const char* levelCaption = "Speak to check the level. Takes record from this mic too.";
inline constexpr const char* runningNote = "Switching input restarts listening without losing your place.";

// The level bar.
inline constexpr const char* levelName = "Microphone level";
// "42 percent".
QString percentText(int percent);

// Clapping.
inline constexpr const char* clapToggle = "Clap twice to start and stop recording";
inline constexpr const char* clapHelp =
    "Listens while the camera or sound pane is showing. The claps that stop a take are cut from its end.";

// The speech models.
inline constexpr const char* inUse = "This model is in use";
inline constexpr const char* useThis = "Use this model";
inline constexpr const char* installed = "Installed";
inline constexpr const char* installedHelp = "Downloaded and ready to use";
inline constexpr const char* resume = "Resume";
inline constexpr const char* download = "Download";
// "Finish downloading Low latency".
QString resumeHelp(SpeechModel model);
// "Download Balanced — 200 ms · …".
QString downloadHelp(SpeechModel model);

}  // namespace CameraTexts
}  // namespace quillaro
