#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/ai/PromptMessage.h"
#include "quillaro/ai/ScriptIntent.h"

namespace quillaro::ScriptPromptBuilder {

// The system prompt, the same for every request.
std::string_view system();

// The system message and the user message of a request: the prompt alone for `write` or when the
// open script is blank; framed with the open script for `revise` and `continuation`. Both texts
// are trimmed at their ends; nothing is refused.
std::vector<PromptMessage> messages(std::string_view prompt, const std::optional<std::string>& existing,
                                    ScriptIntent intent);

}  // namespace quillaro::ScriptPromptBuilder
