/*
 * Holds the English wording of the phone's part of the interface as constants with no logic of
 * their own. Some are whole sentences or button labels; others are fragments that end in a space
 * or an opening quote and are completed at run time with a name, a format or a folder. Being
 * inline constexpr views of literals, they can be included anywhere and need no setup before use.
 */
#pragma once

#include <string_view>

namespace quillaro::phoneText {

inline constexpr std::string_view notConnected = "Open Quillaro on the iPhone and keep it near this computer.";
inline constexpr std::string_view didNotStart = "The iPhone didn't start recording.";

// The phone's stage in the camera pane.
inline constexpr std::string_view phoneName = "iPhone";
inline constexpr std::string_view waitingForSettings = "Waiting for the iPhone";
// The trailing space belongs to the text: the recording format is put straight after it.
inline constexpr std::string_view recordingAt = "Recording on the iPhone at ";

// Pairing an iPhone.
inline constexpr std::string_view noneToPair = "No iPhone is ready to pair.";
// Like confirmCode and pairedWith, this ends in a space so that a name can follow directly.
inline constexpr std::string_view connectingTo = "Connecting to ";
inline constexpr std::string_view waitingForPhone = "Waiting for the iPhone to confirm";
inline constexpr std::string_view confirmCode = "Confirm this code matches the code on ";
inline constexpr std::string_view pairedWith = "Paired with ";
inline constexpr std::string_view pair = "Pair";
inline constexpr std::string_view cancel = "Cancel";
inline constexpr std::string_view codesMatch = "Codes Match";
inline constexpr std::string_view done = "Done";
inline constexpr std::string_view ok = "OK";

// The iPhone tab of the settings window.
inline constexpr std::string_view settingsTab = "iPhone";
inline constexpr std::string_view pairedPhones = "Paired iPhones";
inline constexpr std::string_view nonePaired = "No iPhone paired yet.";
inline constexpr std::string_view forgetPhone = "Forget This iPhone";
inline constexpr std::string_view connected = "Connected";
inline constexpr std::string_view nearby = "Nearby";
inline constexpr std::string_view notNearby = "Not nearby";
inline constexpr std::string_view originalFiles = "Original files";
inline constexpr std::string_view deleteOriginals = "Delete the original files after a take is finished";
// First half of one text: it ends with the opening quote and originalsAfter starts with the
// closing one, so the folder's name goes between them with nothing added. A folder named
// "Originals" reads "in the “Originals” folder inside". Change the two halves together.
inline constexpr std::string_view originalsBefore =
    "Each iPhone take is made from the iPhone’s picture and this computer’s sound. When this is off, they are kept in "
    "the “";
inline constexpr std::string_view originalsAfter = "” folder inside your recordings folder.";
inline constexpr std::string_view pairPhone = "Pair an iPhone";
inline constexpr std::string_view pairHint =
    "Open Quillaro on your iPhone and tap Connect to a Mac. Both devices need to be on the same network.";

}  // namespace quillaro::phoneText
