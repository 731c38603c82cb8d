/*
 * Picks the camera format and frame rate to run from a camera's formats and the preferred size and
 * rate. choose() settles the size first, then the fastest format of that size, and only then the
 * rate, which frameRate() fits to that format's spans as a fraction. currentFrameRate() turns the
 * fraction back into a whole number.
 */
#include "quillaro/engine/CameraFormatChoice.h"

#include <cmath>

namespace quillaro {
namespace {

// Zero inside the range, otherwise the gap to the nearer end: 40 against 15 to 30 gives 10.
double distance(const FrameRateRange& range, double rate) {
    if (range.lower <= rate && rate <= range.upper) return 0;
    return std::min(std::fabs(rate - range.lower), std::fabs(rate - range.upper));
}

}  // namespace

std::optional<Fraction> CameraFormatChoice::frameRate(const CameraFormat& format,
                                                      std::optional<std::int64_t> preferred) {
    const auto ranges = format.ranges();
    const auto rate = FrameRateChoice::chosen(ranges, preferred);
    if (!rate) return std::nullopt;
    std::size_t nearest = 0;
    // Strictly less keeps the first of equally near ranges. ranges() keeps the order of
    // format.rates, so this index also picks the span below.
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        if (distance(ranges[i], double(*rate)) < distance(ranges[nearest], double(*rate))) nearest = i;
    }
    // One frame at the rate, kept within what the range can deliver.
    const FrameRateSpan& span = format.rates[nearest];
    // An end is returned as the span's own fraction: with a highest of 30000/1001, a rate of 30
    // gives 30000/1001, not 30/1.
    if (double(*rate) < span.lowest.value()) return span.lowest;
    if (double(*rate) > span.highest.value()) return span.highest;
    return Fraction{*rate, 1};
}

std::optional<std::int64_t> CameraFormatChoice::currentFrameRate(const std::optional<Fraction>& rate) {
    if (!rate || rate->denominator == 0) return std::nullopt;
    const double perSecond = rate->value();
    if (!std::isfinite(perSecond) || perSecond <= 0) return std::nullopt;
    // Rounds to the nearest: 30000/1001 is about 29.97 and reads as 30.
    return std::int64_t(std::llround(perSecond));
}

CameraFormatSelection CameraFormatChoice::choose(const std::vector<CameraFormat>& formats,
                                                 const std::optional<CameraResolution>& preferredResolution,
                                                 std::optional<std::int64_t> preferredFrameRate) {
    CameraFormatSelection out;
    std::vector<CameraFormatOption> options;
    options.reserve(formats.size());
    for (const auto& f : formats) options.push_back(f.option());
    out.resolutions = ResolutionChoice::offered(options);
    const auto picked = ResolutionChoice::chosen(out.resolutions, preferredResolution);
    if (!picked) return out;
    // Of the formats of that size, the fastest; the first of equals.
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (formats[i].resolution != *picked) continue;
        // options runs parallel to formats, so one index serves both.
        if (!out.format || options[i].maxFrameRate > options[*out.format].maxFrameRate) out.format = i;
    }
    if (!out.format) return out;
    const CameraFormat& active = formats[*out.format];
    out.frameInterval = frameRate(active, preferredFrameRate);
    out.resolution = active.resolution;
    out.frameRates = FrameRateChoice::offered(active.ranges());
    out.frameRate = currentFrameRate(out.frameInterval);
    return out;
}

}  // namespace quillaro
