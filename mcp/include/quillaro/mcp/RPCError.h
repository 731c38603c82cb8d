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
    std::string message() const { return what(); }

private:
    RPCError(Kind kind, const std::string& message) : Error(message), kind_(kind) {}
    Kind kind_;
};

}  // namespace quillaro
