#include "quillaro/core/VideoBitrate.h"

#include <cmath>

namespace quillaro {

std::int64_t VideoBitrate::forSize(Size size, std::int64_t frameRate) {
    const double bits = std::trunc(size.width * size.height * double(frameRate) * 0.18);
    // Clamping in double keeps a size no camera has (or not a number) from overflowing the cast.
    if (!(bits > double(lowest))) return lowest;
    if (bits > double(highest)) return highest;
    return std::int64_t(bits);
}

}  // namespace quillaro
