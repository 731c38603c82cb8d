/*
 * Finds the stretch that video and sound share: lead 2, video 10 and sound 9 give a cut of 0, 2,
 * 7.
 */
#include "quillaro/link/TakeAlignment.h"

#include <algorithm>

namespace quillaro {

std::optional<TakeAlignment::Cut> TakeAlignment::cut(double lead, double video, double sound) {
    const double videoStart = lead <= 0 ? -lead : 0;
    const double end = std::min(sound - lead, video);
    if (!(videoStart < end)) return std::nullopt;
    return Cut{videoStart, lead + videoStart, end - videoStart};
}

}  // namespace quillaro
