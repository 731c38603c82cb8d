/*
 * Turns the description of what a phone's cameras can do into JSON and back, and hashes it. The
 * types nest: capabilities hold lenses, a lens holds modes, and a mode holds encodings, with each
 * level handing its inner lists to the linkjson helpers. The keys written by a toJson are the ones
 * its fromJson looks up, so the two have to change together.
 */
#include "quillaro/link/CameraCapabilities.h"

#include "quillaro/link/LinkJson.h"

namespace quillaro {

Json VideoEncoding::toJson() const {
    Json object = Json::object();
    object["format"] = linkjson::caseJson(format);
    object["colour"] = linkjson::caseJson(colour);
    return object;
}

VideoEncoding VideoEncoding::fromJson(const Json& json) {
    // The initialiser is filled by position, so its order must follow the order of the fields,
    // here and in the other fromJson functions.
    return {linkjson::requireCase<VideoFormat>(json, "format"), linkjson::requireCase<ColourMode>(json, "colour")};
}

Json CaptureMode::toJson() const {
    Json object = Json::object();
    object["resolution"] = resolution.toJson();
    object["frameRate"] = frameRate;
    // The encodings belong to this resolution and frame rate together, so another rate is another
    // mode with its own list.
    object["encodings"] = linkjson::listJson(encodings);
    return object;
}

CaptureMode CaptureMode::fromJson(const Json& json) {
    return {CameraResolution::fromJson(json::member(json, "resolution")), json::requireInteger(json, "frameRate"),
            linkjson::readList<VideoEncoding>(json::member(json, "encodings"))};
}

Json LensCapabilities::toJson() const {
    Json object = Json::object();
    object["lens"] = linkjson::caseJson(lens);
    object["modes"] = linkjson::listJson(modes);
    return object;
}

LensCapabilities LensCapabilities::fromJson(const Json& json) {
    return {linkjson::requireCase<CameraLens>(json, "lens"), linkjson::readList<CaptureMode>(json::member(json, "modes"))};
}

Json CameraCapabilities::toJson() const {
    Json object = Json::object();
    object["lenses"] = linkjson::listJson(lenses);
    object["stabilisation"] = linkjson::caseListJson(stabilisation);
    // The bias limits are wrapped as numbers while the kelvin limits go in as integers; fromJson
    // reads them back with the matching range readers.
    object["exposureBias"] = json::closedRange(json::number(exposureBias.lower), json::number(exposureBias.upper));
    object["kelvin"] = json::closedRange(kelvin.lower, kelvin.upper);
    return object;
}

CameraCapabilities CameraCapabilities::fromJson(const Json& json) {
    // The result is dropped: the call is here for its check of the value, ahead of the member
    // lookups.
    json::asObject(json);
    const auto [biasLower, biasUpper] = json::readNumberRange(json::member(json, "exposureBias"));
    const auto [kelvinLower, kelvinUpper] = json::readIntegerRange(json::member(json, "kelvin"));
    return {linkjson::readList<LensCapabilities>(json::member(json, "lenses")),
            linkjson::readCaseList<Stabilisation>(json::member(json, "stabilisation")),
            {biasLower, biasUpper},
            {kelvinLower, kelvinUpper}};
}

}  // namespace quillaro

std::size_t std::hash<quillaro::VideoEncoding>::operator()(const quillaro::VideoEncoding& e) const noexcept {
    return quillaro::hashOf(e.format, e.colour);
}

std::size_t std::hash<quillaro::CaptureMode>::operator()(const quillaro::CaptureMode& m) const noexcept {
    // The list of encodings takes part, so modes that differ only there can still hash apart.
    return quillaro::hashOf(m.resolution, m.frameRate, m.encodings);
}

std::size_t std::hash<quillaro::LensCapabilities>::operator()(const quillaro::LensCapabilities& l) const noexcept {
    return quillaro::hashOf(l.lens, l.modes);
}

std::size_t std::hash<quillaro::CameraCapabilities>::operator()(const quillaro::CameraCapabilities& c) const noexcept {
    return quillaro::hashOf(c.lenses, c.stabilisation, c.exposureBias, c.kelvin);
}
