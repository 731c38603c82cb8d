#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "quillaro/core/RawValue.h"

namespace quillaro {

// What the user asks the writing assistant for.
enum class ScriptIntent { write, revise, continuation };

std::string_view rawValue(ScriptIntent intent);
// Exactly the three raw values, letter case included.
template <>
std::optional<ScriptIntent> fromRawValue<ScriptIntent>(std::string_view raw);
template <>
std::span<const ScriptIntent> allCases<ScriptIntent>();

// "Write", "Revise", "Continue".
std::string_view title(ScriptIntent intent);
// Whether the open script goes along with the request.
bool usesExistingScript(ScriptIntent intent);

}  // namespace quillaro
