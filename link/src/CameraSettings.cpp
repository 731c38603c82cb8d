/*
 * Gives the camera settings their JSON form, their raw names and their hashes. One table for each
 * enumeration pairs cases with names and serves both directions as well as the list of all cases.
 * The settings are written key by key through a JsonWriter, with exposure and white balance nested
 * as objects whose single key names the chosen case. Reading goes through the same names and
 * requires every setting except recordsSound.
 */
#include "quillaro/link/CameraSettings.h"

#include <cmath>

#include "RawCases.h"
#include "quillaro/link/LinkJson.h"
#include "quillaro/platform/Hash.h"
#include "quillaro/platform/JsonWriter.h"

namespace quillaro {
namespace {

// The two lists run in parallel: a case and its name share a position, so a new case needs an
// entry in both and a larger count. The names appear in the JSON, so changing one breaks reading
// of settings already written.
constexpr RawCases<CameraLens, 4> lenses{
    {CameraLens::ultraWide, CameraLens::wide, CameraLens::telephoto, CameraLens::front},
    {"ultraWide", "wide", "telephoto", "front"}};
constexpr RawCases<VideoFormat, 3> formats{{VideoFormat::hevc, VideoFormat::h264, VideoFormat::proRes},
                                           {"hevc", "h264", "proRes"}};
constexpr RawCases<ColourMode, 3> colours{{ColourMode::sdr, ColourMode::hdr, ColourMode::log}, {"sdr", "hdr", "log"}};
constexpr RawCases<Stabilisation, 3> stabilisations{
    {Stabilisation::off, Stabilisation::standard, Stabilisation::cinematic}, {"off", "standard", "cinematic"}};
// The name differs from the case here: automatic is written as "auto".
constexpr RawCases<FocusSetting, 3> focuses{{FocusSetting::automatic, FocusSetting::face, FocusSetting::locked},
                                            {"auto", "face", "locked"}};

}  // namespace

std::string_view rawValue(CameraLens value) { return lenses.name(value); }
std::string_view rawValue(VideoFormat value) { return formats.name(value); }
std::string_view rawValue(ColourMode value) { return colours.name(value); }
std::string_view rawValue(Stabilisation value) { return stabilisations.name(value); }
std::string_view rawValue(FocusSetting value) { return focuses.name(value); }

// An unknown name gives an empty optional, which leaves the caller to decide whether that is an
// error.
template <>
std::optional<CameraLens> fromRawValue<CameraLens>(std::string_view raw) { return lenses.find(raw); }
template <>
std::optional<VideoFormat> fromRawValue<VideoFormat>(std::string_view raw) { return formats.find(raw); }
template <>
std::optional<ColourMode> fromRawValue<ColourMode>(std::string_view raw) { return colours.find(raw); }
template <>
std::optional<Stabilisation> fromRawValue<Stabilisation>(std::string_view raw) { return stabilisations.find(raw); }
template <>
std::optional<FocusSetting> fromRawValue<FocusSetting>(std::string_view raw) { return focuses.find(raw); }

// The cases come from the same tables, so their order there is the order callers see.
template <>
std::span<const CameraLens> allCases<CameraLens>() { return lenses.all(); }
template <>
std::span<const VideoFormat> allCases<VideoFormat>() { return formats.all(); }
template <>
std::span<const ColourMode> allCases<ColourMode>() { return colours.all(); }
template <>
std::span<const Stabilisation> allCases<Stabilisation>() { return stabilisations.all(); }
template <>
std::span<const FocusSetting> allCases<FocusSetting>() { return focuses.all(); }

// Rounds to the nearest tenth, halves away from zero: 0.25 becomes 0.3 and -0.26 becomes -0.3.
ExposureSetting ExposureSetting::lockedNearest(double bias) { return locked(std::round(bias * 10) / 10); }

// None for automatic exposure, which keeps it distinct from a bias locked at 0.
std::optional<double> ExposureSetting::bias() const {
    if (const auto* l = std::get_if<Locked>(&value)) return l->bias;
    return std::nullopt;
}

// Gives {"locked":{"bias":0.3}} or {"auto":{}}. Both branches leave the inner object open, so the
// two endObject calls at the end close the inner and then the outer one.
void ExposureSetting::write(JsonWriter& out) const {
    out.beginObject();
    if (const auto* l = std::get_if<Locked>(&value)) {
        out.key("locked");
        out.beginObject();
        out.key("bias");
        out.number(l->bias);
    } else {
        out.key("auto");
        out.beginObject();
    }
    out.endObject();
    out.endObject();
}

Json ExposureSetting::toJson() const { return treeOf(*this); }

ExposureSetting ExposureSetting::fromJson(const Json& json) {
    // The index returned follows the order of the names in this list, so 0 stands for "auto";
    // reordering the list would swap the cases.
    const auto [which, values] = json::oneCaseOf(json, {"auto", "locked"});
    if (which == 0) return automatic();
    return locked(json::requireNumber(*values, "bias"));
}

std::optional<std::int64_t> WhiteBalanceSetting::kelvin() const {
    if (const auto* k = std::get_if<Kelvin>(&value)) return k->kelvin;
    return std::nullopt;
}

void WhiteBalanceSetting::write(JsonWriter& out) const {
    out.beginObject();
    if (const auto* k = std::get_if<Kelvin>(&value)) {
        out.key("kelvin");
        out.beginObject();
        // The value sits under the key "_0", and fromJson asks for the same key, as in
        // {"kelvin":{"_0":5600}}.
        out.key("_0");
        out.integer(k->kelvin);
    } else {
        out.key("auto");
        out.beginObject();
    }
    out.endObject();
    out.endObject();
}

Json WhiteBalanceSetting::toJson() const { return treeOf(*this); }

WhiteBalanceSetting WhiteBalanceSetting::fromJson(const Json& json) {
    // As with exposure, position 0 has to remain "auto".
    const auto [which, values] = json::oneCaseOf(json, {"auto", "kelvin"});
    if (which == 0) return automatic();
    return fixed(json::requireInteger(*values, "_0"));
}

// Keys go out in a fixed order, and each key must be followed by exactly one value; the
// resolution, exposure and white balance write their own value in that place.
void CameraSettings::write(JsonWriter& out) const {
    out.beginObject();
    out.key("lens");
    out.string(rawValue(lens));
    out.key("resolution");
    resolution.write(out);
    out.key("frameRate");
    out.integer(frameRate);
    out.key("format");
    out.string(rawValue(format));
    out.key("colour");
    out.string(rawValue(colour));
    out.key("stabilisation");
    out.string(rawValue(stabilisation));
    out.key("exposure");
    exposure.write(out);
    out.key("focus");
    out.string(rawValue(focus));
    out.key("whiteBalance");
    whiteBalance.write(out);
    out.key("recordsSound");
    out.boolean(recordsSound);
    out.endObject();
}

Json CameraSettings::toJson() const { return treeOf(*this); }

CameraSettings CameraSettings::fromJson(const Json& json) {
    json::asObject(json);
    // Filled by position, in the order of the fields. Settings without "recordsSound" count as
    // recording sound, so that key may be absent while the others may not.
    return CameraSettings{linkjson::requireCase<CameraLens>(json, "lens"),
                          CameraResolution::fromJson(json::member(json, "resolution")),
                          json::requireInteger(json, "frameRate"),
                          linkjson::requireCase<VideoFormat>(json, "format"),
                          linkjson::requireCase<ColourMode>(json, "colour"),
                          linkjson::requireCase<Stabilisation>(json, "stabilisation"),
                          ExposureSetting::fromJson(json::member(json, "exposure")),
                          linkjson::requireCase<FocusSetting>(json, "focus"),
                          WhiteBalanceSetting::fromJson(json::member(json, "whiteBalance")),
                          json::optionalBool(json, "recordsSound").value_or(true)};
}

// The picture's size once turned by rotation degrees: a quarter turn either way swaps width and
// height. Angles other than quarter turns keep the size as it is.
Size upright(const CameraResolution& resolution, std::int64_t rotation) {
    // The remainder of a negative number is negative in C++, so 360 is added before the second
    // remainder: -90 becomes 270, and 450 becomes 90.
    const std::int64_t turn = (rotation % 360 + 360) % 360;
    if (turn == 90 || turn == 270) return Size{double(resolution.height), double(resolution.width)};
    return Size{double(resolution.width), double(resolution.height)};
}

}  // namespace quillaro

std::size_t std::hash<quillaro::ExposureSetting>::operator()(const quillaro::ExposureSetting& e) const noexcept {
    // The index tells automatic exposure from a bias locked at 0, since both give 0 as the second
    // part.
    return quillaro::hashOf(e.value.index(), e.bias().value_or(0));
}

std::size_t std::hash<quillaro::WhiteBalanceSetting>::operator()(const quillaro::WhiteBalanceSetting& w) const noexcept {
    // Again the index separates the cases, with 0 filling in for the missing kelvin value.
    return quillaro::hashOf(w.value.index(), w.kelvin().value_or(0));
}

std::size_t std::hash<quillaro::CameraSettings>::operator()(const quillaro::CameraSettings& s) const noexcept {
    // Takes in all ten settings, those with several forms through their own hashes above.
    return quillaro::hashOf(s.lens, s.resolution, s.frameRate, s.format, s.colour, s.stabilisation, s.exposure,
                            s.focus, s.whiteBalance, s.recordsSound);
}
