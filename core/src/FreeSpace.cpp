#include "quillaro/core/FreeSpace.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace quillaro {

std::optional<std::int64_t> FreeSpace::bytes(const std::filesystem::path& at) {
    std::error_code error;
    // `available` is what an unprivileged process may still use, the blocks reserved for the
    // superuser left out.
    const auto info = std::filesystem::space(at, error);
    if (error || info.available == static_cast<std::uintmax_t>(-1)) return std::nullopt;
    const auto max = static_cast<std::uintmax_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(info.available, max));
}

}  // namespace quillaro
