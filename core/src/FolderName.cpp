/*
 * Writes the home folder at the start of a path as ~.
 */
#include "quillaro/core/FolderName.h"

namespace quillaro {

std::string FolderName::shortened(std::string_view path, std::string_view home) {
    if (home.empty()) return std::string(path);
    // The slash test keeps a home of /u/ab from matching /u/abc.
    if (path == home || (path.starts_with(home) && path.size() > home.size() && path[home.size()] == '/')) {
        return "~" + std::string(path.substr(home.size()));
    }
    return std::string(path);
}

}  // namespace quillaro
