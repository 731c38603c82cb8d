#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace quillaro {

struct FreeSpace {
    FreeSpace() = delete;

    // Bytes an ordinary user can still write on the volume that holds the path; nothing when the
    // volume cannot be queried (the path does not exist, say).
    static std::optional<std::int64_t> bytes(const std::filesystem::path& at);
};

}  // namespace quillaro
