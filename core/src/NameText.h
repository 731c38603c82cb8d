#pragma once

// Tidying of the names users type (colour presets, recording files). Texts are UTF-8; the
// rebuilding helpers write an ill-formed byte sequence as U+FFFD, the cutting helpers expect
// well-formed text (what the rebuilding helpers give).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quillaro::nametext {

// Each scalar for which `replace` holds becomes one space; the rest are kept.
std::string replacingScalars(std::string_view text, const std::function<bool(char32_t)>& replace);

// The pieces between runs of Unicode white space, joined with single spaces.
std::string collapsingWhiteSpace(std::string_view text);

// The first `count` characters (extended grapheme clusters).
std::string firstCharacters(std::string_view text, std::size_t count);

// The longest prefix of at most `bytes` bytes that ends on a character boundary; when even the
// first character is longer, the longest that ends on a scalar boundary.
std::string fittingBytes(std::string_view text, std::size_t bytes);

// Trims spaces and tabs at both ends.
std::string trimmingSpacesAndTabs(std::string_view text);

}  // namespace quillaro::nametext
