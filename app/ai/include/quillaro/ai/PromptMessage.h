#pragma once

#include <string>

namespace quillaro {

// One chat message as the prompt builder makes it and the client sends it.
struct PromptMessage {
    std::string role;  // "system" or "user"
    std::string content;

    bool operator==(const PromptMessage&) const = default;
};

}  // namespace quillaro
