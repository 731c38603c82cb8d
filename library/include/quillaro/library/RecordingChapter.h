#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/ChapterMark.h"

namespace quillaro {

// A take's chapter title and the chapter marks noted while it ran, kept in the file's
// "chapter" and "chapterMarks" tags. Tags never report failure.
struct RecordingChapter {
    RecordingChapter() = delete;

    static void tag(const std::filesystem::path& recording, const std::string& chapter);
    static std::optional<std::string> chapter(const std::filesystem::path& recording);
    // The marks as a compact JSON array; no marks, or marks that cannot be written as JSON (a
    // non-finite time), leave the tag as it was. Marks too large for the file system's attribute
    // space are dropped the same way.
    static void tag(const std::filesystem::path& recording, const std::vector<ChapterMark>& marks);
    // The stored marks in order; an empty list when there is no tag or it is not such an array.
    static std::vector<ChapterMark> marks(const std::filesystem::path& recording);
};

}  // namespace quillaro
