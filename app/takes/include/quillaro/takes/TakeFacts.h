#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/ChapterMark.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// What a take row shows of its file beyond the file itself: its tags and its neighbours on disk.
// Read at every drawing of the row and when its menu opens.
struct TakeFacts {
    std::optional<std::string> chapter;
    std::vector<ChapterMark> marks;
    std::optional<std::filesystem::path> cutout;
    std::optional<std::filesystem::path> originals;
    // Set while the file is still the live preview of a phone take.
    std::optional<Uuid> phoneTake;

    static TakeFacts read(const std::filesystem::path& take);

    bool operator==(const TakeFacts&) const = default;
};

}  // namespace quillaro
