/*
 * Gives the raw strings, titles, bit rates and scaled picture sizes of the preview qualities.
 */
#include "quillaro/link/PreviewQuality.h"

#include <algorithm>
#include <cmath>

#include "RawCases.h"
#include "SaturatingCast.h"

namespace quillaro {

namespace {

// Both lists keep the enumeration's order, because name() indexes the strings by the enumerator's
// value.
constexpr RawCases<PreviewQuality, 2> qualities{{PreviewQuality::hd720, PreviewQuality::hd1080}, {"hd720", "hd1080"}};

}  // namespace

std::string_view rawValue(PreviewQuality quality) { return qualities.name(quality); }

template <>
std::optional<PreviewQuality> fromRawValue<PreviewQuality>(std::string_view raw) {
    return qualities.find(raw);
}

template <>
std::span<const PreviewQuality> allCases<PreviewQuality>() {
    return qualities.all();
}

std::string title(PreviewQuality quality) { return quality == PreviewQuality::hd720 ? "720p" : "1080p"; }

std::int64_t bitrate(PreviewQuality quality) { return quality == PreviewQuality::hd720 ? 2'500'000 : 4'000'000; }

CameraResolution size(PreviewQuality quality, const CameraResolution& source) {
    const std::int64_t target = quality == PreviewQuality::hd720 ? 720 : 1080;
    const std::int64_t shorter = std::min(source.width, source.height);
    // Smaller pictures are never enlarged, and a zero side also ends here, before the division.
    if (shorter <= target) return source;
    const double scale = static_cast<double>(target) / static_cast<double>(shorter);
    const auto even = [scale](std::int64_t side) {
        // Halving, rounding and doubling keeps the sides even: 1125 by 2436 at hd720 scales by
        // 0.64, so 2436 becomes 1559.04, half of that rounds to 780, and the side is 1560.
        return saturatingCast<std::int64_t>(2 * std::round(scale * static_cast<double>(side) * 0.5));
    };
    return {even(source.width), even(source.height)};
}

}  // namespace quillaro
