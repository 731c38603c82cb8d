#pragma once

#include <filesystem>

namespace quillaro {

// The cut-out movie written beside a camera take.
struct CutoutName {
    CutoutName() = delete;

    // "<take> cut-out.mov" in the take's folder.
    static std::filesystem::path file(const std::filesystem::path& take);
    static bool isCutout(const std::filesystem::path& file);
};

}  // namespace quillaro
