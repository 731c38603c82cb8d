#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/core/CameraFraming.h"
#include "quillaro/core/CameraRotation.h"
#include "quillaro/platform/Json.h"

namespace quillaro {

class JsonWriter;

// A picture size in pixels.
struct CameraResolution {
    std::int64_t width = 0;
    std::int64_t height = 0;

    // "1920x1080": the identifier in lists and the stored preference.
    std::string id() const;
    // Reads an identifier: pieces between lower-case "x"s, unreadable pieces skipped; exactly two
    // numbers of at least 1 must remain, else nothing.
    static std::optional<CameraResolution> fromId(std::string_view id);
    // "1920 × 1080"
    std::string title() const;

    // The framing crop of this size as whole pixels (never larger than the size); a size with a
    // side below 1 is returned unchanged.
    CameraResolution framed(CameraFraming framing) const;

    // {"width", "height"}, both integers; reading throws JsonError.
    void write(JsonWriter& out) const;
    Json toJson() const;
    static CameraResolution fromJson(const Json& value);

    bool operator==(const CameraResolution&) const = default;
};

// One row of the resolution picker: the camera format's own size and the picture it gives after
// turning and cropping to the framing.
struct FramedResolution {
    CameraResolution sensor;
    CameraResolution output;

    std::string id() const { return sensor.id(); }
    bool operator==(const FramedResolution&) const = default;
};

// One format of a camera as the choice sees it.
struct CameraFormatOption {
    CameraResolution resolution;
    double maxFrameRate = 0;  // frames per second
};

struct ResolutionChoice {
    ResolutionChoice() = delete;

    // The distinct resolutions of the formats that reach 24 frames per second (all formats when
    // none does), largest area first, equal areas in their given order.
    static std::vector<CameraResolution> offered(const std::vector<CameraFormatOption>& formats);
    // Picker rows in the given order, dropping rows whose output an earlier row already gives.
    static std::vector<FramedResolution> framed(const std::vector<CameraResolution>& resolutions,
                                                CameraFraming framing, CameraRotation turned);
    // The row of a stored preference: by sensor, else by the output the preference would give.
    static std::optional<FramedResolution> entry(const CameraResolution& resolution,
                                                 const std::vector<FramedResolution>& rows,
                                                 CameraFraming framing, CameraRotation turned);
    // From a list ordered as offered() orders it: the preference when offered, else the largest not
    // larger than it, else the smallest; the largest without a preference.
    static std::optional<CameraResolution> chosen(const std::vector<CameraResolution>& offered,
                                                  const std::optional<CameraResolution>& preferred);
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::CameraResolution> {
    std::size_t operator()(const quillaro::CameraResolution& r) const noexcept {
        const std::size_t h = std::hash<std::int64_t>{}(r.width);
        return h ^ (std::hash<std::int64_t>{}(r.height) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};

template <>
struct std::hash<quillaro::FramedResolution> {
    std::size_t operator()(const quillaro::FramedResolution& r) const noexcept {
        const std::size_t h = std::hash<quillaro::CameraResolution>{}(r.sensor);
        return h ^ (std::hash<quillaro::CameraResolution>{}(r.output) + 0x9e3779b97f4a7c15ULL + (h << 6) +
                    (h >> 2));
    }
};
