/*
 * Builds the protocol errors with their messages and maps each kind to its numeric code. The
 * numbers are the ones JSON-RPC reserves, so clients depend on them.
 */
#include "quillaro/mcp/RPCError.h"

namespace quillaro {

RPCError RPCError::methodNotFound(const std::string& method) {
    return RPCError(Kind::methodNotFound, "No such method: " + method);
}

RPCError RPCError::invalidParams(const std::string& text) { return RPCError(Kind::invalidParams, text); }

RPCError RPCError::parse() { return RPCError(Kind::parse, "Could not parse JSON"); }

RPCError RPCError::invalidRequest() { return RPCError(Kind::invalidRequest, "Not a JSON-RPC request"); }

int RPCError::code() const {
    switch (kind_) {
        case Kind::methodNotFound: return -32601;
        case Kind::invalidParams: return -32602;
        case Kind::parse: return -32700;
        case Kind::invalidRequest: return -32600;
    }
    // The JSON-RPC internal error, for a kind_ value outside the cases above.
    return -32603;
}

}  // namespace quillaro
