#include "quillaro/link/RecordingSize.h"

#include <cmath>
#include <limits>

#include "SaturatingCast.h"
#include "quillaro/core/VideoBitrate.h"

namespace quillaro {

namespace RecordingSize {

namespace {

// Settings and free space come from the phone: sums and products are formed in 128 bits and
// held at the 64-bit limits, so that nothing a peer sends can overflow.
using Wide = __int128;

std::int64_t saturated(Wide value) {
    if (value > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (value < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

constexpr std::int64_t soundBitsPerSecond = 192'000;

double pictureBits(const CameraSettings& settings) {
    const auto width = settings.resolution.width;
    const auto height = settings.resolution.height;
    if (settings.format == VideoFormat::proRes) {
        std::int64_t area = 0, pixelsPerSecond = 0;
        // Beyond 64 bits the product is taken in doubles, which the conversion below then holds
        // at the limit.
        if (__builtin_mul_overflow(width, height, &area) ||
            __builtin_mul_overflow(area, settings.frameRate, &pixelsPerSecond))
            return static_cast<double>(width) * static_cast<double>(height) * static_cast<double>(settings.frameRate) *
                   2.84;
        return static_cast<double>(pixelsPerSecond) * 2.84;
    }
    const double base = static_cast<double>(
        VideoBitrate::forSize(Size{static_cast<double>(width), static_cast<double>(height)}, settings.frameRate));
    const double format = settings.format == VideoFormat::h264 ? 1.5 : 1.0;
    const double colour = settings.colour == ColourMode::sdr ? 1.0 : 1.25;
    return base * format * colour;
}

}  // namespace

std::int64_t bitsPerSecond(const CameraSettings& settings) {
    return saturated(Wide{saturatingCast<std::int64_t>(std::trunc(pictureBits(settings)))} + soundBitsPerSecond);
}

std::int64_t bytesPerMinute(const CameraSettings& settings) { return saturated(Wide{bitsPerSecond(settings)} * 60 / 8); }

std::int64_t secondsLeft(std::int64_t freeBytes, const CameraSettings& settings) {
    const Wide usable = std::max<Wide>(Wide{freeBytes} - reserve, 0);
    const std::int64_t rate = bytesPerMinute(settings);
    if (rate <= 0) return 0;
    return saturated(usable * 60 / rate);
}

}  // namespace RecordingSize

}  // namespace quillaro
