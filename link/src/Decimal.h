#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <string>

namespace quillaro {

// Numbers in the link's texts. std::to_chars never follows the C locale, which the application
// takes from the environment and which may write a decimal comma.

template <std::integral Integer>
std::string decimal(Integer value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// Fixed notation with `digits` after the point, rounded as printf's "%.*f" does.
inline std::string fixed(double value, int digits) {
    char buffer[400];  // the longest double in fixed notation has 309 digits before the point
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits).ptr;
    return std::string(buffer, end);
}

// A finite double rounded to a whole number, halves away from zero, written out in full: no
// integer conversion, so a value beyond every integer type still reads right.
inline std::string rounded(double value) { return fixed(std::round(value), 0); }

}  // namespace quillaro
