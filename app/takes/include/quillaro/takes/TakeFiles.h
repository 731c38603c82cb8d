#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quillaro {

// The file operations on one recorded take, which keep the take and its cut-out companion
// together: they are renamed together inside their folder (their tags stay on them) and go to the
// Trash together. Synchronous; no error is reported: a caller learns only whether a rename gave a
// new file. No operation ever replaces a file that is there.
struct TakeFiles {
    TakeFiles() = delete;

    // The take's cut-out companion when something is there.
    static std::optional<std::filesystem::path> cutout(const std::filesystem::path& take);
    // The wanted path when nothing is there, else the first free "<name> 2.<ext>", "<name> 3.<ext>", ...
    static std::filesystem::path unique(const std::filesystem::path& wanted);
    // Gives the take (and its companion) the typed name with the take's extension; the new path, or
    // nothing when the text gives no name, the name is the one it has, or the take could not move.
    // A name taken meanwhile gives the next free number.
    static std::optional<std::filesystem::path> rename(const std::filesystem::path& take, std::string_view typed);
    // Moves the companion and the take to the user's Trash.
    static void trash(const std::filesystem::path& take);
};

}  // namespace quillaro
