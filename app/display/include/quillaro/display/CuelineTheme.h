#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quillaro/core/RawValue.h"

namespace quillaro {

// The cue display's colour theme, stored under "theme" by its raw value.
enum class CuelineTheme { classic, paper, amber };

std::string_view rawValue(CuelineTheme theme);
// Exact match, case included.
template <>
std::optional<CuelineTheme> fromRawValue<CuelineTheme>(std::string_view raw);
template <>
std::span<const CuelineTheme> allCases<CuelineTheme>();
std::string title(CuelineTheme theme);

}  // namespace quillaro
