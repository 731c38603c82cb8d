#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/mcp/JSON.h"
#include "quillaro/mcp/RPCError.h"
#include "quillaro/mcp/Tool.h"

namespace quillaro {

// The JSON-RPC side of the protocol: one line in, at most one line out, nothing kept between
// lines.
class Server {
public:
    // The protocol version answered when the client names none.
    static constexpr std::string_view version = "2025-06-18";

    struct Request {
        std::optional<JSON> id;  // absent only without an "id" member; null is an id
        std::string method;
        JSON::Object params;
    };

    // A request holds a few dozen values; a line past these is answered with the parse error, so
    // the tree built for one line stays within a small multiple of the line itself.
    static constexpr JSON::Limits requestLimits{.values = 10000, .depth = 64};

    std::vector<Tool> tools;
    std::string name;

    Server(std::string name, std::vector<Tool> tools);

    // The answer line without its line feed, or nothing when no answer is due.
    std::optional<std::string> handle(std::string_view line) const;

    static std::optional<Request> request(const JSON& parsed);
    // Nothing when no answer is due; throws RPCError and whatever a step throws.
    std::optional<JSON> dispatch(const Request& request) const;
    JSON initializeResult(const JSON::Object& params) const;
    JSON callTool(const JSON::Object& params) const;
    static JSON toolResult(const std::string& text, bool isError);
    static JSON resultResponse(const std::optional<JSON>& id, JSON result);
    static JSON errorResponse(const std::optional<JSON>& id, const RPCError& error);
};

}  // namespace quillaro
