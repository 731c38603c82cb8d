#pragma once

// The user texts of the phone link's model, in one place: fixed English, not localised. Titles
// of cases stand beside their enumerations (CameraTitles, LinkPath, QuickSettings).

#include <string_view>

namespace quillaro::linkTexts {

// Warnings about the phone, in the order they are shown.
inline constexpr std::string_view phoneHot = "The iPhone is hot. It may stop recording.";
inline constexpr std::string_view phoneSpaceLow = "Less than 10 minutes of space left on the iPhone.";
inline constexpr std::string_view phoneBatteryLow = "The iPhone battery is low.";

// Followed by the percentage and "%".
inline constexpr std::string_view copying = "Copying from iPhone \u00B7 ";

inline constexpr std::string_view connectedByCable = "Connected by cable";
inline constexpr std::string_view connectedOverWiFi = "Connected over Wi\u2011Fi";
inline constexpr std::string_view connected = "Connected";
// "Picture " 120 " ms behind"; "Picture timing varies by " 15 " ms".
inline constexpr std::string_view pictureBehind = "Picture ";
inline constexpr std::string_view msBehind = " ms behind";
inline constexpr std::string_view pictureVaries = "Picture timing varies by ";
inline constexpr std::string_view ms = " ms";

// Failures of what the phone sends.
inline constexpr std::string_view chunkTooShort = "A piece of a take file from the iPhone is cut short.";
inline constexpr std::string_view chunkLengthMismatch =
    "A piece of a take file from the iPhone doesn’t hold the bytes it announces.";
inline constexpr std::string_view previewVersion =
    "A preview picture from the iPhone has a version this computer doesn’t know.";
inline constexpr std::string_view previewCodec =
    "A preview picture from the iPhone uses an encoding this computer doesn’t know.";
inline constexpr std::string_view previewTooShort = "A preview picture from the iPhone is cut short.";
inline constexpr std::string_view impossibleTakeSize = "The iPhone offered a take file of an impossible size.";

// Captions of a phone take of which only the preview is here; the copying one is followed by the
// percentage and "%".
inline constexpr std::string_view previewFailed = "Preview only \u00B7 the full file couldn\u2019t be finished";
inline constexpr std::string_view previewWaiting = "Preview \u00B7 waiting for the full file from iPhone";
inline constexpr std::string_view previewCopying = "Preview \u00B7 copying the full file from iPhone \u00B7 ";

// The phone's warnings before it deletes picked takes; "n" followed by `someNotOnComputer`.
inline constexpr std::string_view oneOnComputer =
    "This take is already on your computer. Only the copy on this iPhone will be deleted.";
inline constexpr std::string_view allOnComputer =
    "These takes are already on your computer. Only the copies on this iPhone will be deleted.";
inline constexpr std::string_view oneNotOnComputer = "This take isn't on your computer yet. Deleting it can't be undone.";
inline constexpr std::string_view noneOnComputer =
    "These takes aren't on your computer yet. Deleting them can't be undone.";
inline constexpr std::string_view someNotOnComputer =
    " of these takes aren't on your computer yet. Deleting them can't be undone.";

// The phone's background sending: "1 take" or "n takes", then " · " and the percentage and "%",
// or " · preparing".
inline constexpr std::string_view sendingTitle = "Sending takes to your computer";
inline constexpr std::string_view savingTake = "Saving the take";
inline constexpr std::string_view oneTake = "1 take";
inline constexpr std::string_view takes = " takes";
inline constexpr std::string_view separator = " \u00B7 ";
inline constexpr std::string_view preparing = "preparing";

}  // namespace quillaro::linkTexts
