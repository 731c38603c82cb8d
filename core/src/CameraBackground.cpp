/*
 * Names the kinds of camera background, switches between them and converts a background to and
 * from JSON. The kind is not stored: it is the index of the alternative the variant holds, and the
 * name and title tables are indexed by the same number. In JSON a background is an object keyed by
 * the kind's name, with that kind's values inside.
 */
#include "quillaro/core/CameraBackground.h"

#include <array>

namespace quillaro {
namespace {

// The order must follow the enumerators of Kind, because rawValue and title index these tables
// with the enumerator's number.
constexpr std::array<std::string_view, 4> kindNames{"off", "blur", "colour", "image"};
constexpr std::array<std::string_view, 4> kindTitles{"Off", "Blur", "Colour", "Image"};

}  // namespace

std::string_view rawValue(CameraBackground::Kind kind) { return kindNames[std::size_t(kind)]; }

template <>
std::optional<CameraBackground::Kind> fromRawValue<CameraBackground::Kind>(std::string_view raw) {
    for (auto kind : allCases<CameraBackground::Kind>()) {
        if (rawValue(kind) == raw) return kind;
    }
    return std::nullopt;
}

template <>
std::span<const CameraBackground::Kind> allCases<CameraBackground::Kind>() {
    using K = CameraBackground::Kind;
    static constexpr std::array cases{K::off, K::blur, K::colour, K::image};
    return cases;
}

std::string title(CameraBackground::Kind kind) { return std::string(kindTitles[std::size_t(kind)]); }

// The variant's alternatives must stand in the order of Kind; reordering one without the other
// would give a background the wrong name and title.
CameraBackground::Kind CameraBackground::kind() const { return Kind(value.index()); }

std::string CameraBackground::title() const { return quillaro::title(kind()); }

bool CameraBackground::needsCutout() const { return kind() != Kind::off; }

std::optional<CameraBackground> CameraBackground::switched(Kind to) const {
    switch (to) {
    case Kind::off: return CameraBackground{Off{}};
    case Kind::blur: return CameraBackground{Blur{}};
    case Kind::colour:
        // A colour already chosen is kept; the default one is used when coming from another kind.
        if (std::holds_alternative<Colour>(value)) return *this;
        return CameraBackground{Colour{defaultColour()}};
    case Kind::image:
        if (std::holds_alternative<Image>(value)) return *this;
        // An image needs a path, which a bare kind cannot supply, so the caller gets nothing.
        return std::nullopt;
    }
    return std::nullopt;
}

Json CameraBackground::toJson() const {
    const std::string_view name = rawValue(kind());
    if (const auto* c = std::get_if<Colour>(&value)) return json::unlabelledCase(name, c->colour.toJson());
    if (const auto* i = std::get_if<Image>(&value)) {
        Json values = Json::object();
        values["path"] = i->path;
        return json::caseObject(name, std::move(values));
    }
    return json::caseObject(name);
}

CameraBackground CameraBackground::fromJson(const Json& value) {
    const Json& object = json::asObject(value);
    std::optional<Kind> found;
    const Json* values = nullptr;
    int counted = 0;
    // Keys that name no kind are passed over. An object with both "off" and "blur" counts two and
    // one with neither counts none, and both are refused.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (auto kind = fromRawValue<Kind>(it.key())) {
            ++counted;
            found = kind;
            values = &it.value();
        }
    }
    if (counted != 1) throw JsonError("Invalid number of keys found, expected one.");
    // Past the count check, values and found are set. This call is made for its check alone, so
    // the payload of off and blur is checked too although nothing is read from it.
    json::asObject(*values);
    switch (*found) {
    case Kind::off: return CameraBackground{Off{}};
    case Kind::blur: return CameraBackground{Blur{}};
    case Kind::colour: return CameraBackground{Colour{RGBA::fromJson(json::member(*values, "_0"))}};
    case Kind::image: return CameraBackground{Image{json::requireString(*values, "path")}};
    }
    throw JsonError("Invalid number of keys found, expected one.");
}

}  // namespace quillaro
