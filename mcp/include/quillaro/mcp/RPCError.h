#pragma once

#include <string>

#include "quillaro/platform/Error.h"

namespace quillaro {

// A failure of the protocol itself; its code and message are fixed by its kind.
class RPCError : public Error {
public:
    enum class Kind { methodNotFound, invalidParams, parse, invalidRequest };

    static RPCError methodNotFound(const std::string& method);
    static RPCError invalidParams(const std::string& text);
    static RPCError parse();
    static RPCError invalidRequest();

    Kind kind() const { return kind_; }
    int code() const;
    // The whole text, also when it holds a NUL (what() would stop there).
    const std::string& message() const { return message_; }

private:
    RPCError(Kind kind, const std::string& message) : Error(message), kind_(kind), message_(message) {}
    Kind kind_;
    std::string message_;
};

}  // namespace quillaro
