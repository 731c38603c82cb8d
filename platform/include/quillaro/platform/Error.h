#pragma once

#include <stdexcept>
#include <string>

namespace quillaro {

// The one base of every failure the system throws. what() is the user message: stores show it
// as their failure text, so it is written for the user, never a debugging dump.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& userMessage) : std::runtime_error(userMessage) {}
    std::string userMessage() const { return what(); }
};

}  // namespace quillaro
