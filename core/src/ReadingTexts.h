#pragma once

// The user texts of the script, reading and take status values, in one place.

#include <string_view>

namespace quillaro::readingTexts {

// Excerpts end in a heading "# End of <title>".
inline constexpr std::string_view endOfChapter = "End of ";

// The controller panel's status.
inline constexpr std::string_view recordingIn = "Recording in ";
inline constexpr std::string_view recordingFor = "Recording \u00B7 ";
inline constexpr std::string_view ready = "Ready";
inline constexpr std::string_view preparing = "Getting speech ready";
inline constexpr std::string_view practising = "Practising";

// The reading position: "Paragraph 2 · Line 1 of 3".
inline constexpr std::string_view paragraph = "Paragraph ";
inline constexpr std::string_view line = " \u00B7 Line ";
inline constexpr std::string_view of = " of ";

// The page status: "12 words · under a minute aloud".
inline constexpr std::string_view empty = "Empty";
inline constexpr std::string_view oneWord = "1 word";
inline constexpr std::string_view words = " words";
inline constexpr std::string_view separator = " \u00B7 ";
inline constexpr std::string_view underAMinute = "under a minute aloud";
inline constexpr std::string_view aboutAMinute = "about a minute aloud";
inline constexpr std::string_view about = "about ";
inline constexpr std::string_view minutesAloud = " minutes aloud";

}  // namespace quillaro::readingTexts
