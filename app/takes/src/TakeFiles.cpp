/*
 * Renames and trashes take files together with their cutout companion, whose path is derived from
 * the take's own. The take matters most: trouble with the companion never undoes or blocks the
 * take's move.
 */
#include "quillaro/takes/TakeFiles.h"

#include <string>

#include "quillaro/core/CutoutName.h"
#include "quillaro/core/RecordingName.h"
#include "quillaro/platform/FileError.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/Trash.h"

namespace quillaro {

namespace fs = std::filesystem;

std::optional<fs::path> TakeFiles::cutout(const fs::path& take) {
    fs::path companion = CutoutName::file(take);
    if (!files::exists(companion)) return std::nullopt;
    return companion;
}

// Numbering starts at 2 and goes before the last extension: if "Take.mov" and "Take 2.mov" exist,
// the result is "Take 3.mov". The name is not reserved, so rename() still has to cope with losing
// it.
fs::path TakeFiles::unique(const fs::path& wanted) {
    if (!files::exists(wanted)) return wanted;
    const std::string base = wanted.stem().string();
    const std::string extension = wanted.extension().string();
    const fs::path folder = wanted.parent_path();
    for (long long n = 2;; ++n) {
        fs::path candidate = folder / (base + " " + std::to_string(n) + extension);
        if (!files::exists(candidate)) return candidate;
    }
}

std::optional<fs::path> TakeFiles::rename(const fs::path& take, std::string_view typed) {
    std::string extension = take.extension().string();
    // Drops the leading dot, so ".mov" is passed on as "mov"; a file without an extension passes
    // an empty string.
    if (!extension.empty()) extension.erase(0, 1);
    const std::optional<std::string> name = RecordingName::renamed(typed, extension);
    // An unusable name and an unchanged one both give an empty result, the same as a failed move.
    if (!name || *name == take.filename().string()) return std::nullopt;
    const fs::path wanted = take.parent_path() / *name;
    const std::optional<fs::path> companion = cutout(take);

    fs::path target = unique(wanted);
    while (true) {
        try {
            files::moveNoReplace(take, target);
            break;
        } catch (const FileError& error) {
            // Something took the name since it was looked up: the next free number, unless the
            // refusal names a path that is still free.
            const fs::path next = unique(wanted);
            if (!error.alreadyExists() || next == target) return std::nullopt;
            target = next;
        }
    }
    // The companion follows only once the take has its final name, because a lost race may have
    // changed the target from "Take.mov" to "Take 2.mov".
    if (companion) {
        try {
            files::moveNoReplace(*companion, CutoutName::file(target));
        } catch (const FileError&) {
            // The companion keeps its name; whatever stands at its new name stays.
        }
    }
    return target;
}

// Each move has its own handler, so a cutout that cannot be moved does not keep the take from the
// trash. The caller is not told of either failure.
void TakeFiles::trash(const fs::path& take) {
    const Trash trash = Trash::home();
    if (const auto companion = cutout(take)) {
        try {
            trash.moveToTrash(*companion);
        } catch (const FileError&) {
        }
    }
    try {
        trash.moveToTrash(take);
    } catch (const FileError&) {
    }
}

}  // namespace quillaro
