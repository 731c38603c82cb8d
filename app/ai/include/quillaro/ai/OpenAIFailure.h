#pragma once

#include <string>

namespace quillaro::OpenAIFailure {

// The sentence the user reads for an HTTP status the API answered with.
std::string message(int status);

}  // namespace quillaro::OpenAIFailure
