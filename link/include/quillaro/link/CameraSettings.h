#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "quillaro/core/CameraResolution.h"
#include "quillaro/core/Geometry.h"
#include "quillaro/core/RawValue.h"
#include "quillaro/platform/Json.h"

namespace quillaro {

class JsonWriter;

// The phone camera's choices; each raw value is the case name ("auto" for `automatic`).
enum class CameraLens { ultraWide, wide, telephoto, front };
enum class VideoFormat { hevc, h264, proRes };
enum class ColourMode { sdr, hdr, log };
enum class Stabilisation { off, standard, cinematic };
enum class FocusSetting { automatic, face, locked };

std::string_view rawValue(CameraLens value);
std::string_view rawValue(VideoFormat value);
std::string_view rawValue(ColourMode value);
std::string_view rawValue(Stabilisation value);
std::string_view rawValue(FocusSetting value);
template <>
std::optional<CameraLens> fromRawValue<CameraLens>(std::string_view raw);
template <>
std::optional<VideoFormat> fromRawValue<VideoFormat>(std::string_view raw);
template <>
std::optional<ColourMode> fromRawValue<ColourMode>(std::string_view raw);
template <>
std::optional<Stabilisation> fromRawValue<Stabilisation>(std::string_view raw);
template <>
std::optional<FocusSetting> fromRawValue<FocusSetting>(std::string_view raw);
template <>
std::span<const CameraLens> allCases<CameraLens>();
template <>
std::span<const VideoFormat> allCases<VideoFormat>();
template <>
std::span<const ColourMode> allCases<ColourMode>();
template <>
std::span<const Stabilisation> allCases<Stabilisation>();
template <>
std::span<const FocusSetting> allCases<FocusSetting>();

// Automatic exposure, or exposure locked with a bias. JSON {"auto": {}} or {"locked": {"bias": x}}.
struct ExposureSetting {
    struct Auto {
        bool operator==(const Auto&) const = default;
    };
    struct Locked {
        double bias = 0;
        bool operator==(const Locked&) const = default;
    };
    std::variant<Auto, Locked> value;

    static ExposureSetting automatic() { return {Auto{}}; }
    static ExposureSetting locked(double bias) { return {Locked{bias}}; }
    // Locked at the bias rounded to the nearest tenth, halves away from zero; not clamped.
    static ExposureSetting lockedNearest(double bias);

    bool isAuto() const { return std::holds_alternative<Auto>(value); }
    std::optional<double> bias() const;

    void write(JsonWriter& out) const;
    Json toJson() const;
    // Exactly one of "auto" and "locked" must be present (other keys are ignored), holding an
    // object; throws JsonError otherwise.
    static ExposureSetting fromJson(const Json& json);

    bool operator==(const ExposureSetting&) const = default;
};

// Automatic white balance, or one fixed in kelvin. JSON {"auto": {}} or {"kelvin": {"_0": k}}.
struct WhiteBalanceSetting {
    struct Auto {
        bool operator==(const Auto&) const = default;
    };
    struct Kelvin {
        std::int64_t kelvin = 0;
        bool operator==(const Kelvin&) const = default;
    };
    std::variant<Auto, Kelvin> value;

    static WhiteBalanceSetting automatic() { return {Auto{}}; }
    static WhiteBalanceSetting fixed(std::int64_t kelvin) { return {Kelvin{kelvin}}; }

    bool isAuto() const { return std::holds_alternative<Auto>(value); }
    std::optional<std::int64_t> kelvin() const;

    void write(JsonWriter& out) const;
    Json toJson() const;
    static WhiteBalanceSetting fromJson(const Json& json);

    bool operator==(const WhiteBalanceSetting&) const = default;
};

// The complete settings the phone films with. There is no default value: every field is given.
struct CameraSettings {
    CameraLens lens;
    CameraResolution resolution;
    std::int64_t frameRate;
    VideoFormat format;
    ColourMode colour;
    Stabilisation stabilisation;
    ExposureSetting exposure;
    FocusSetting focus;
    WhiteBalanceSetting whiteBalance;
    bool recordsSound;

    // All ten keys are written; reading requires the first nine, and a missing or null
    // "recordsSound" reads as true. Throws JsonError.
    void write(JsonWriter& out) const;
    Json toJson() const;
    static CameraSettings fromJson(const Json& json);

    bool operator==(const CameraSettings&) const = default;
};

// The size that shows a picture of this resolution upright after turning it by `rotation`
// degrees (any whole number): width and height swapped for 90 and 270, else unchanged.
Size upright(const CameraResolution& resolution, std::int64_t rotation);

}  // namespace quillaro

template <>
struct std::hash<quillaro::ExposureSetting> {
    std::size_t operator()(const quillaro::ExposureSetting& e) const noexcept;
};
template <>
struct std::hash<quillaro::WhiteBalanceSetting> {
    std::size_t operator()(const quillaro::WhiteBalanceSetting& w) const noexcept;
};
template <>
struct std::hash<quillaro::CameraSettings> {
    std::size_t operator()(const quillaro::CameraSettings& s) const noexcept;
};
