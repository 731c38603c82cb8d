/*
 * Turns a list of capture formats into modes, one for a video size and frame rate, each with the
 * encodings merged from the formats that offer that rate at that size. The sizes come from the
 * fixed list in videoSizes, so a format of another resolution contributes nothing. Rates are
 * worked out twice through ratesOf: over all formats of a size to find the candidates, then over
 * one format to see whether it belongs to a candidate.
 */
#include "quillaro/link/CaptureModes.h"

#include <algorithm>

#include "quillaro/core/FrameRateChoice.h"
#include "quillaro/platform/Hash.h"

namespace quillaro {
namespace {

std::vector<std::int64_t> ratesOf(const std::vector<const CaptureFormat*>& formats) {
    std::vector<FrameRateRange> ranges;
    // The ranges of all the formats are pooled before asking for rates, so the result speaks for
    // the group and not for one member; offersRate passes a group of one.
    for (const auto* format : formats)
        for (const auto& range : format->frameRateRanges) ranges.push_back({range.lower, range.upper});
    return FrameRateChoice::offered(ranges);
}

bool offersRate(const CaptureFormat& format, std::int64_t rate) {
    const auto rates = ratesOf({&format});
    return std::find(rates.begin(), rates.end(), rate) != rates.end();
}

}  // namespace

// HEVC and H.264 in SDR are listed whatever colours holds. HDR comes with HEVC or ProRes, log with
// ProRes alone. With colours sdr and hdr and proRes set, the list has five entries: HEVC SDR,
// H.264 SDR, HEVC HDR, ProRes SDR, ProRes HDR.
std::vector<VideoEncoding> CaptureFormat::encodings() const {
    std::vector<VideoEncoding> list{{VideoFormat::hevc, ColourMode::sdr}, {VideoFormat::h264, ColourMode::sdr}};
    if (colours.contains(ColourMode::hdr)) list.push_back({VideoFormat::hevc, ColourMode::hdr});
    if (proRes)
        for (const auto colour : {ColourMode::sdr, ColourMode::hdr, ColourMode::log})
            if (colours.contains(colour)) list.push_back({VideoFormat::proRes, colour});
    return list;
}

namespace CaptureModes {

const std::vector<CameraResolution>& videoSizes() {
    static const std::vector<CameraResolution> sizes{{3840, 2160}, {1920, 1080}, {1280, 720}};
    return sizes;
}

std::vector<CaptureMode> from(const std::vector<CaptureFormat>& formats) {
    std::vector<CaptureMode> modes;
    // The offered sizes are already ordered by pixel count, largest first.
    for (const auto& size : videoSizes()) {
        // Pointers into formats avoid copying; they hold because formats isn't changed during the
        // call.
        std::vector<const CaptureFormat*> ofSize;
        for (const auto& format : formats)
            if (format.resolution == size) ofSize.push_back(&format);
        if (ofSize.empty()) continue;
        auto rates = ratesOf(ofSize);
        std::sort(rates.begin(), rates.end());
        for (const auto rate : rates) {
            std::vector<VideoEncoding> encodings;
            // If one 1080p format offers 30 and another 30 and 60, the mode at 30 merges the
            // encodings of both and the mode at 60 takes those of the second. The search before
            // push_back keeps shared encodings single, in the order first met.
            for (const auto* format : ofSize) {
                if (!offersRate(*format, rate)) continue;
                for (const auto& encoding : format->encodings())
                    if (std::find(encodings.begin(), encodings.end(), encoding) == encodings.end())
                        encodings.push_back(encoding);
            }
            modes.push_back({size, rate, std::move(encodings)});
        }
    }
    return modes;
}

}  // namespace CaptureModes

}  // namespace quillaro

std::size_t std::hash<quillaro::CaptureFormat>::operator()(const quillaro::CaptureFormat& f) const noexcept {
    quillaro::Hasher hasher;
    hasher(f.resolution.width)(f.resolution.height)(f.frameRateRanges);
    // A set iterates in its own order, so equal sets hash alike whatever order they were filled in.
    hasher(f.colours.size());
    for (const auto colour : f.colours) hasher(colour);
    hasher(f.proRes);
    return hasher.value();
}
