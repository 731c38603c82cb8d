#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quillaro/platform/Json.h"

namespace quillaro {

// A colour of four sRGB components, each 0 to 1. The constructor clamps; only the JSON reader takes
// stored numbers as they stand. Equality is exact.
struct RGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    RGBA() = default;
    RGBA(double red, double green, double blue, double alpha);

    // "#RRGGBB" or "#RRGGBBAA", the "#" optional, hexadecimal digits in either case; nothing else.
    static std::optional<RGBA> fromHex(std::string_view text);
    // "#" and eight upper-case digits, red, green, blue, alpha.
    std::string hex() const;

    // The colour on the 8-bit grid that hex() writes: what a colour kept as hex text reads back as.
    RGBA quantised() const;

    // Relative luminance (WCAG 2.0), 0 to 1; alpha takes no part.
    double luminance() const;
    // Contrast ratio with another colour, 1 to 21.
    double contrast(const RGBA& other) const;

    // {"red", "green", "blue", "alpha"}; reading throws JsonError when a component is missing or
    // not a number.
    Json toJson() const;
    static RGBA fromJson(const Json& value);

    bool operator==(const RGBA&) const = default;
};

}  // namespace quillaro
