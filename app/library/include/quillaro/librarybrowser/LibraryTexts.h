#pragma once

#include <string_view>

// The library browser's own texts, in one place.
namespace quillaro::texts {

inline constexpr std::string_view newFolderName = "New Folder";
inline constexpr std::string_view legacyScriptName = "My Script";
inline constexpr std::string_view welcomeScriptName = "Welcome";

// The script an empty library starts with: five paragraphs, no line feed at the end.
inline constexpr std::string_view welcomeText =
    "Welcome to Quillaro.\n\n"
    "This is a script. Press Practice, then read this out loud at whatever pace feels natural, and watch "
    "the words keep up with you. When you want to film it, press Record instead.\n\n"
    "Speak faster and it speeds up. Slow down and it slows down. Stop talking to think, and it waits on "
    "the word you stopped on. There is no scroll speed to set, because there is nothing to guess.\n\n"
    "Your voice is listened to on this computer and never uploaded, and following it needs no internet "
    "connection once the app is set up.\n\n"
    "When you are ready, delete this and paste in a script of your own.";

}  // namespace quillaro::texts
