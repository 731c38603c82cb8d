/*
 * Matches camera settings against the modes a phone reports. Offered lists the choices that go
 * with the current settings, by exact match, while closestSupported() moves wanted settings to a
 * supported combination: resolution first, then a frame rate within it, then format and colour
 * within that mode. Both start from lensInUse(), so the same input leads them to the same lens
 * entry, and entries without modes are passed over.
 */
#include "quillaro/link/SettingsChoice.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace quillaro {
namespace {

// Pixel counts of real pictures are far below 2^63; a hostile size only has to not overflow.
__int128 pixels(const CameraResolution& r) { return __int128(r.width) * r.height; }

// Subtracts the smaller from the larger; in 128 bits the difference of two 64-bit frame rates
// cannot overflow.
__int128 distance(__int128 a, __int128 b) { return a > b ? a - b : b - a; }

// The entry whose modes both functions work with: the wanted lens, else wide, else the first
// entry that has modes.
const LensCapabilities* lensInUse(CameraLens wanted, const CameraCapabilities& capabilities) {
    const LensCapabilities* wide = nullptr;
    const LensCapabilities* first = nullptr;
    for (const auto& entry : capabilities.lenses) {
        // Callers read modes.front() without a check, so an entry without modes must never be
        // returned.
        if (entry.modes.empty()) continue;
        if (entry.lens == wanted) return &entry;
        if (!wide && entry.lens == CameraLens::wide) wide = &entry;
        if (!first) first = &entry;
    }
    return wide ? wide : first;
}

template <class T>
void addOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

bool holds(const std::vector<VideoEncoding>& encodings, VideoFormat format, ColourMode colour) {
    return std::find(encodings.begin(), encodings.end(), VideoEncoding{format, colour}) != encodings.end();
}

// The wanted case first, then the others in the given fallback order.
template <class E, std::size_t N>
std::array<E, N> wantedFirst(E wanted, const std::array<E, N>& order) {
    // The array has room for exactly the cases in the order list, so that list must name the
    // wanted case, and name it once; otherwise the loop would write past the end.
    std::array<E, N> tried{};
    tried[0] = wanted;
    std::size_t n = 1;
    for (E e : order) {
        if (e != wanted) tried[n++] = e;
    }
    return tried;
}

// Falls back to standard, then off, then the phone's first entry; an empty list gives off.
Stabilisation supportedStabilisation(Stabilisation wanted, const std::vector<Stabilisation>& offered) {
    const auto has = [&](Stabilisation s) { return std::find(offered.begin(), offered.end(), s) != offered.end(); };
    if (has(wanted)) return wanted;
    if (has(Stabilisation::standard)) return Stabilisation::standard;
    if (has(Stabilisation::off)) return Stabilisation::off;
    return offered.empty() ? Stabilisation::off : offered.front();
}

}  // namespace

// The lists narrow step by step: resolutions depend on the lens, frame rates also on the
// resolution, formats also on the frame rate, and colours also on the format. Where the current
// settings match nothing, the lists after that point stay empty. Stabilisation is copied as the
// phone gave it.
SettingsChoice::Offered::Offered(const CameraSettings& s, const CameraCapabilities& c) : stabilisation(c.stabilisation) {
    for (const auto& entry : c.lenses) {
        if (!entry.modes.empty()) lenses.push_back(entry.lens);
    }
    const LensCapabilities* lens = lensInUse(s.lens, c);
    if (!lens) return;
    for (const auto& mode : lens->modes) addOnce(resolutions, mode.resolution);
    // Largest picture first; being stable, the sort keeps the phone's order among sizes with equal
    // pixel counts.
    std::stable_sort(resolutions.begin(), resolutions.end(),
                     [](const CameraResolution& a, const CameraResolution& b) { return pixels(a) > pixels(b); });
    const CaptureMode* current = nullptr;
    for (const auto& mode : lens->modes) {
        if (mode.resolution != s.resolution) continue;
        addOnce(frameRates, mode.frameRate);
        // When modes repeat the same resolution and rate, the first one counts, as it does in
        // closestSupported().
        if (!current && mode.frameRate == s.frameRate) current = &mode;
    }
    std::sort(frameRates.begin(), frameRates.end());
    if (!current) return;
    for (VideoFormat format : allCases<VideoFormat>()) {
        const bool any = std::any_of(current->encodings.begin(), current->encodings.end(),
                                     [&](const VideoEncoding& e) { return e.format == format; });
        if (any) formats.push_back(format);
    }
    for (ColourMode colour : allCases<ColourMode>()) {
        if (holds(current->encodings, s.format, colour)) colours.push_back(colour);
    }
}

std::optional<CameraSettings> SettingsChoice::closestSupported(const CameraSettings& w, const CameraCapabilities& c) {
    const LensCapabilities* lens = lensInUse(w.lens, c);
    if (!lens) return std::nullopt;
    const auto& modes = lens->modes;

    const __int128 target = pixels(w.resolution);
    CameraResolution resolution = modes.front().resolution;
    for (const auto& mode : modes) {
        const __int128 d = distance(pixels(mode.resolution), target);
        const __int128 best = distance(pixels(resolution), target);
        // Closeness is measured in pixel count, and on a tie the larger picture wins.
        if (d < best || (d == best && pixels(mode.resolution) > pixels(resolution))) resolution = mode.resolution;
    }

    std::optional<std::int64_t> frameRate;
    for (const auto& mode : modes) {
        if (mode.resolution != resolution) continue;
        if (!frameRate) {
            frameRate = mode.frameRate;
            continue;
        }
        const __int128 d = distance(mode.frameRate, w.frameRate);
        const __int128 best = distance(*frameRate, w.frameRate);
        // On a tie the lower rate wins: wanting 45 with 30 and 60 on offer gives 30, while wanting
        // 50 gives 60, which is 10 away instead of 20.
        if (d < best || (d == best && mode.frameRate < *frameRate)) frameRate = mode.frameRate;
    }

    // This search cannot fail, because both the resolution and the rate were taken from entries of
    // this list.
    const auto mode = std::find_if(modes.begin(), modes.end(), [&](const CaptureMode& m) {
        return m.resolution == resolution && m.frameRate == *frameRate;
    });
    const auto& encodings = mode->encodings;
    std::optional<VideoEncoding> encoding;
    // Format outranks colour, as the colours are tried inside the format loop. Wanting proRes with
    // log when the mode has only hevc with hdr and h264 with log gives hevc with hdr, since hevc
    // is tried before h264.
    for (VideoFormat format : wantedFirst(w.format, std::array{VideoFormat::hevc, VideoFormat::h264, VideoFormat::proRes})) {
        for (ColourMode colour : wantedFirst(w.colour, std::array{ColourMode::hdr, ColourMode::sdr, ColourMode::log})) {
            // The first hit stays, because the later passes test that encoding is still empty.
            if (!encoding && holds(encodings, format, colour)) encoding = VideoEncoding{format, colour};
        }
    }
    // Reached with nothing when the mode lists no encoding among the tried pairs.
    if (!encoding) return std::nullopt;

    // Starting from a copy carries over the fields not adjusted below, such as focus and sound.
    CameraSettings result = w;
    result.lens = lens->lens;
    result.resolution = resolution;
    result.frameRate = *frameRate;
    result.format = encoding->format;
    result.colour = encoding->colour;
    result.stabilisation = supportedStabilisation(w.stabilisation, c.stabilisation);
    // Only a value that is set gets clamped, so automatic exposure and white balance stay
    // automatic.
    if (const auto bias = w.exposure.bias()) result.exposure = ExposureSetting::locked(c.exposureBias.clamped(*bias));
    if (const auto kelvin = w.whiteBalance.kelvin()) {
        result.whiteBalance = WhiteBalanceSetting::fixed(c.kelvin.clamped(*kelvin));
    }
    return result;
}

}  // namespace quillaro
