#pragma once

#include <string_view>

namespace quillaro::takeText {

inline constexpr std::string_view speechNotPrepared = "Speech recognition could not be prepared.";
// Beside the recordings, named by each take's identifier.
inline constexpr std::string_view phoneTakesFolder = ".Quillaro iPhone takes";
inline constexpr std::string_view phoneSoundExtension = ".m4a";
// The key of a phone camera's adjustment is this and the phone's identifier.
inline constexpr std::string_view phoneCameraKeyPrefix = "quillaro-iphone:";

// The record button.
inline constexpr std::string_view record = "Record";
inline constexpr std::string_view recordHelp = "Record the camera and microphone, and follow your voice";
inline constexpr std::string_view cancelTake = "Cancel this take";
inline constexpr std::string_view stopAndSave = "Stop and save";
inline constexpr std::string_view stopAndSaveHelp = "Stop and save the recording";

// The recording controls and the badge over pictures.
inline constexpr std::string_view dismiss = "Dismiss";
inline constexpr std::string_view showLastRecording = "Show last recording";
inline constexpr std::string_view recordingBadge = "REC";

// The recording mode picker.
inline constexpr std::string_view recordSection = "Record";
inline constexpr std::string_view phoneRecordsPicture = "The iPhone camera always records its picture, with sound from this computer.";

// The takes list.
inline constexpr std::string_view noTakesYet = "No takes yet.";
inline constexpr std::string_view pressRecord = "Press Record when you\u2019re ready.";
inline constexpr std::string_view takeLead = "Take ";
inline constexpr std::string_view chapterTakeLead = " \u00B7 Take ";
inline constexpr std::string_view moreActionsLead = "More actions for ";
inline constexpr std::string_view doubleClickLead = "Double-click to open ";
inline constexpr std::string_view open = "Open";
inline constexpr std::string_view showInFileManager = "Show in File Manager";
inline constexpr std::string_view showOriginals = "Show iPhone Originals in File Manager";
inline constexpr std::string_view showCutout = "Show Cut-out in File Manager";
inline constexpr std::string_view copyChapters = "Copy Chapters";
inline constexpr std::string_view rename = "Rename\u2026";
inline constexpr std::string_view moveToTrash = "Move to Trash";

// A take row's subtitle.
inline constexpr std::string_view partSeparator = " \u00B7 ";
inline constexpr std::string_view chaptersTail = " chapters";
inline constexpr std::string_view cutout = "Cut-out";

// The chapter button of a take row.
inline constexpr std::string_view copied = "Copied";
inline constexpr std::string_view copyChaptersHelpLead = "Copy chapters: ";
inline constexpr std::string_view copyChaptersHelpTail = " chapters, as YouTube timestamps";
inline constexpr std::string_view copyChaptersLabel = "Copy chapters";

// The copy ring of a phone take.
inline constexpr std::string_view timeLeftLead = " \u00B7 about ";
inline constexpr std::string_view timeLeftTail = "s left";

// The overlay of a take being started.
inline constexpr std::string_view gettingSpeechReady = "Getting speech ready";
inline constexpr std::string_view countStartsWhenReady = "The count starts the moment it is ready to listen.";
inline constexpr std::string_view downloadingSpeechModel = "Downloading the speech model \u2014 ";
inline constexpr std::string_view lookAtTheLens = "Recording starts \u2014 look at the lens";
inline constexpr std::string_view recordingStartsIn = "Recording starts in ";

// The take notice.
inline constexpr std::string_view takeLabel = "Take";
inline constexpr std::string_view savedTo = " saved to ";

// The first-take card.
inline constexpr std::string_view yourFirstTake = "Your first take";
inline constexpr std::string_view firstTakeSavedTo = "Take 1 \u00B7 saved to ";
inline constexpr std::string_view watchIt = "Watch it";
inline constexpr std::string_view recordAnother = "Record another";

}  // namespace quillaro::takeText
