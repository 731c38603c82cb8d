#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "quillaro/platform/Json.h"

namespace quillaro {

// A take file as a scan of the recordings folder found it.
struct Recording {
    std::filesystem::path url;
    Date recordedAt;  // the file's modification date when it was scanned
    std::int64_t bytes = 0;  // its size then; 0 for a folder

    const std::filesystem::path& id() const { return url; }
    // The file name without its last extension: "Intro.final.mov" gives "Intro.final".
    std::string name() const;
    // Asked of the file system on every call.
    bool stillExists() const;

    bool operator==(const Recording&) const = default;
};

}  // namespace quillaro
