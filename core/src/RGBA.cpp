/*
 * Holds a colour as four components and converts it to and from hex text and JSON, with luminance
 * and contrast for judging legibility. The constructor forces components into 0 to 1, while
 * reading JSON keeps them as given, so the conversion to bytes clamps again.
 */
#include "quillaro/core/RGBA.h"

#include <algorithm>
#include <cmath>

namespace quillaro {
namespace {

double clampedUnit(double value) {
    // Written as a negation because a comparison with NaN is false, which sends NaN to 0.
    if (!(value > 0)) return 0;  // not a number too
    return std::min(value, 1.0);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A component as the byte hex() writes; components outside 0 to 1 (only hand-edited JSON holds
// them) are written as the nearest end.
int byteOf(double component) {
    // Halves round up here, so 0.5 gives 127.5 and then 128.
    return int(std::lround(clampedUnit(component) * 255.0));
}

// Undoes the sRGB transfer curve, because luminance is a weighted sum of linear light.
double linear(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

RGBA::RGBA(double r, double g, double b, double a)
    : red(clampedUnit(r)), green(clampedUnit(g)), blue(clampedUnit(b)), alpha(clampedUnit(a)) {}

std::optional<RGBA> RGBA::fromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha stays at 255 when only six digits are given, so "#FF8000" is opaque.
    int bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i / 2] = high * 16 + low;
    }
    return RGBA(bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0, bytes[3] / 255.0);
}

std::string RGBA::hex() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (double component : {red, green, blue, alpha}) {
        const int byte = byteOf(component);
        out.push_back(digits[byte / 16]);
        out.push_back(digits[byte % 16]);
    }
    return out;
}

// The colour that comes back after a trip through hex() and fromHex().
RGBA RGBA::quantised() const {
    return RGBA(byteOf(red) / 255.0, byteOf(green) / 255.0, byteOf(blue) / 255.0,
                byteOf(alpha) / 255.0);
}

double RGBA::luminance() const {
    // The weights add up to 1, so white has luminance 1. Alpha plays no part.
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double RGBA::contrast(const RGBA& other) const {
    const double a = luminance();
    const double b = other.luminance();
    // The lighter colour goes on top, so the order of the two does not matter. Black against white
    // gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Json RGBA::toJson() const {
    Json out = Json::object();
    out["red"] = json::number(red);
    out["green"] = json::number(green);
    out["blue"] = json::number(blue);
    out["alpha"] = json::number(alpha);
    return out;
}

RGBA RGBA::fromJson(const Json& value) {
    RGBA colour;
    // Fields are set directly, past the clamping constructor.
    colour.red = json::requireNumber(value, "red");
    colour.green = json::requireNumber(value, "green");
    colour.blue = json::requireNumber(value, "blue");
    colour.alpha = json::requireNumber(value, "alpha");
    return colour;
}

}  // namespace quillaro
