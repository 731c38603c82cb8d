/*
 * Holds the panes' fixed wording as compile-time C strings and declares functions for the texts
 * that need a value put in, such as a percentage or a model. The constants need no set-up at run
 * time and no memory to free, and being inline they are one object however many sources include
 * the header. Some contain dashes, curly quotes or an ellipsis, so they must be turned into a
 * QString as UTF-8; reading them as Latin-1 would garble those characters.
 */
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
// Says nearly the same as runningNote but is a separate constant, so a change of wording here
// doesn't reach the other.
inline constexpr const char* switchingCaption = "Switching input restarts listening, keeping your place.";
inline constexpr const char* levelCaption = "Speak to check the level. Takes record from this mic too.";
inline constexpr const char* runningNote = "Switching input restarts listening without losing your place.";

// The level bar.
inline constexpr const char* levelName = "Microphone level";
// "42 percent".
QString percentText(int percent);

// Clapping.
inline constexpr const char* clapToggle = "Clap twice to start and stop recording";
// The cut falls ClapControl::cutBefore ahead of the first clap, not at it: a first clap at 12.0 s
// ends the take at 11.8 s.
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
// "Download Balanced — 290 ms · …".
QString downloadHelp(SpeechModel model);


// The camera pane and its window.
inline constexpr const char* camera = "Camera";
inline constexpr const char* paneHelp = "Check your framing, then record a take";
inline constexpr const char* showPreview = "Show the camera preview";
// Can speak of a running take because the header has its preview button only while one runs.
inline constexpr const char* hidePreview = "Hide the camera preview — the take keeps recording";
inline constexpr const char* detach = "Open in its own window";
inline constexpr const char* dock = "Put it back beside the script";
// Not the same as hidePreview: hiding the camera stops the feed, while hiding the preview leaves
// the take recording.
inline constexpr const char* hideCamera = "Hide the camera";
inline constexpr const char* hidePreviewSwitch = "Hide the preview once recording starts";
inline constexpr const char* hidePreviewHelp = "You can still check your framing during the countdown";
// "Takes don't use the camera: Record is set to Sound only in the Sound pane."
QString noCameraCaption(const QString& modeTitle);

// The stage.
inline constexpr const char* dragHelp = "Drag the picture to move the frame. Double-click to centre it.";
// Offered only while camera access is undecided; see CameraUnavailableState::offersTurnOn.
inline constexpr const char* turnOn = "Turn on the camera";
// The double-click here resets the lens mark, while the one in dragHelp centres the frame.
inline constexpr const char* lensHelp = "Drag to where your lens is. Double-click to reset.";
inline constexpr const char* previewHidden = "Preview hidden, the take is still rolling";
inline constexpr const char* rec = "REC";

// The camera section.
inline constexpr const char* defaultCamera = "Default camera";
// Labels the entry whose value is empty: no stored camera identifier means the default camera.
inline constexpr const char* sourceHelp = "Which camera to show";
inline constexpr const char* resolution = "Resolution";
inline constexpr const char* resolutionHelp = "The size each take is shot at";
// A CameraRowState carries a single help text, so while a take records this stands in place of
// resolutionHelp, not beside it.
inline constexpr const char* resolutionLocked = "Change the resolution between takes";
inline constexpr const char* frameRate = "Frame rate";
inline constexpr const char* frameRateHelp =
    "Match the rate your camera sends. A phone through a capture card should match its camera app.";
inline constexpr const char* frameRateLocked = "Change the frame rate between takes";
inline constexpr const char* frame = "Frame";
inline constexpr const char* rotate = "Rotate";
inline constexpr const char* rotateHelp = "Turn the picture upright, for a phone that arrives on its side";
// A quarter turn swaps width and height, 1920 by 1080 becoming 1080 by 1920, and a take's picture
// size is fixed when it starts.
inline constexpr const char* rotateLocked = "Turn the picture between takes";
inline constexpr const char* background = "Background";
inline constexpr const char* backgroundHelp =
    "Replace the room behind you, live: blur it, or put a colour or an image there";
inline constexpr const char* backgroundLocked = "Change the background between takes";
inline constexpr const char* sync = "Sync";
// The delay only holds sound back, so it can make up for a late picture but not for late sound: a
// picture 120 ms behind lines up at 120. The two literals are joined as they stand, so the space
// after "Clap" has to stay.
inline constexpr const char* syncHelp =
    "Holds the sound back for a camera whose picture arrives late, like a phone through a capture card. Clap "
    "once, then raise this until the clap and your hands line up.";
inline constexpr const char* guides = "Guides";
inline constexpr const char* guidesHelp = "Thirds grid, and a ring you drag to where your lens is";
inline constexpr const char* mirror = "Mirror";
inline constexpr const char* mirrorHelp = "Show yourself the way a mirror would, like a video call";
inline constexpr const char* centreFrame = "Put the frame back in the middle";
// The leading space is part of the text, so that 120 followed by it reads "120 ms".
inline constexpr const char* milliseconds = " ms";

// The background control.
inline constexpr const char* colourHelp = "Opens the colour chooser";
inline constexpr const char* otherImage = "Choose another image";
inline constexpr const char* imagePrompt = "Choose an image to put behind you";

// The cut-out row.
inline constexpr const char* cutout = "Save a cut-out";
inline constexpr const char* cutoutCaption =
    "Also saves a copy of each take with only you in it, on a transparent background, for editing.";
inline constexpr const char* cutoutLocked = "Change this between takes";
// The ellipsis stands for the take's own name. The ending is plain text here and doesn't follow a
// change in how the file is named.
inline constexpr const char* cutoutHelp = "Saved beside the take as “… cut-out.mov”";

}  // namespace CameraTexts
}  // namespace quillaro
