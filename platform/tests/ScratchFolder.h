#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "quillaro/platform/Uuid.h"

namespace quillaro::test {

// A fresh folder of its own for one test under $QUILLARO_SCRATCH (the test environment's scratch
// folder), removed afterwards. Tests run in parallel processes, so each gets a unique name.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* root = std::getenv("QUILLARO_SCRATCH");
        const std::filesystem::path base =
            root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
        path_ = base / ("t-" + Uuid::random().text());
        std::filesystem::create_directories(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace quillaro::test
