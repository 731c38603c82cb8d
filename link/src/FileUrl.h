#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillaro::fileurl {

// "file:///Users/ana/My%20Takes/": the folder as a file URL, the path percent-encoded as a URL
// path and ending in "/"; a relative path is taken from the working folder.
std::string folder(const std::filesystem::path& path);

// The absolute path of a file URL: "file://" with an empty or "localhost" host (or "file:" with
// the path at once), the path unescaped, a trailing "/" dropped. Nothing for another scheme or
// host, a relative path, a query or fragment, or an escape that is not two hexadecimal digits or
// decodes to a zero byte.
std::optional<std::filesystem::path> path(std::string_view url);

}  // namespace quillaro::fileurl
