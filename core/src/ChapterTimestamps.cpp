#include "quillaro/core/ChapterTimestamps.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace quillaro::ChapterTimestamps {
namespace {

// Whole seconds as m:ss below an hour, h:mm:ss from an hour on.
std::string time(double seconds) {
    // Marks never hold negative or non-finite times; such values read as 0 rather than as garbage.
    const double whole = std::isfinite(seconds) && seconds > 0 ? std::floor(std::min(seconds, 1e15)) : 0;
    const auto s = static_cast<std::int64_t>(whole);
    char buffer[48];
    if (s < 3600)
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    else
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return buffer;
}

}  // namespace

std::string youTube(const std::vector<ChapterMark>& marks) {
    std::string out;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (i > 0) out += '\n';
        out += time(i == 0 ? 0.0 : marks[i].seconds);
        out += ' ';
        out += marks[i].title;
    }
    return out;
}

}  // namespace quillaro::ChapterTimestamps
