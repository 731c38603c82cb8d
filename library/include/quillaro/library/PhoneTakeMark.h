#pragma once

#include <filesystem>
#include <optional>

#include "quillaro/platform/Uuid.h"

namespace quillaro {

// Marks a recording as the live preview of a phone take, until the finished take replaces it.
struct PhoneTakeMark {
    PhoneTakeMark() = delete;

    static void mark(const std::filesystem::path& file, const Uuid& take);
    // The marked take; nothing when the tag is absent or not a UUID (either case is read).
    static std::optional<Uuid> take(const std::filesystem::path& file);
    static void clear(const std::filesystem::path& file);
    // The first visible entry of the folder marked with the take, in listing order.
    static std::optional<std::filesystem::path> preview(const Uuid& take, const std::filesystem::path& folder);
};

}  // namespace quillaro
