#pragma once

#include <span>
#include <string_view>

#include "quillaro/ai/ScriptIntent.h"

namespace quillaro::ScriptSuggestions {

// The suggestion texts offered for an intent, in order.
std::span<const std::string_view> forIntent(ScriptIntent intent);

}  // namespace quillaro::ScriptSuggestions
