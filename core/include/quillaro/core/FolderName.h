#pragma once

#include <string>
#include <string_view>

namespace quillaro {

struct FolderName {
    FolderName() = delete;

    // The path with the home folder written as "~" (the home folder itself, or anything under it).
    static std::string shortened(std::string_view path, std::string_view home);
};

}  // namespace quillaro
