#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "quillaro/link/CameraSettings.h"

namespace quillaro {

// The file the phone hands over when a take is shared from it: the original movie, its silenced
// version, or a compatible H.264 copy at one of two sizes.
struct ShareCopy {
    enum class Preset { h264At1080p, h264At720p };
    struct Compatible {
        Preset preset;
        bool operator==(const Compatible&) const = default;
    };
    struct Original {
        bool operator==(const Original&) const = default;
    };
    struct Silenced {
        bool operator==(const Silenced&) const = default;
    };

    std::variant<Compatible, Original, Silenced> value;

    static constexpr std::int64_t largestOriginal = 2'000'000'000;

    // The original (or its silenced version) for an SDR take that is not ProRes and not larger
    // than largestOriginal; otherwise a compatible copy, 720p for pictures up to 720 high.
    static ShareCopy choice(const CameraSettings& settings, std::optional<std::int64_t> byteCount, bool silenced);
    static ShareCopy original(bool silenced);

    bool operator==(const ShareCopy&) const = default;
};

}  // namespace quillaro
