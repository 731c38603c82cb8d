/*
 * Answers the text of one JSON-RPC request with at most one response text. handle decodes the
 * line, request checks its shape, dispatch picks the method by name, and the result or the thrown
 * error is wrapped with the request's id. Nothing here records an earlier request, so no call has
 * to come first. A bad request is answered with a JSON-RPC error, while a tool that fails yields
 * an ordinary result marked isError.
 */
#include "quillaro/mcp/Server.h"

#include <exception>

namespace quillaro {

// Inside the initialisers' parentheses, tools and name mean the parameters, which hide the
// members.
Server::Server(std::string name, std::vector<Tool> tools) : tools(std::move(tools)), name(std::move(name)) {}

std::optional<std::string> Server::handle(std::string_view line) const {
    const std::optional<JSON> parsed = JSON::decoded(line, requestLimits);
    if (!parsed) return errorResponse(std::nullopt, RPCError::parse()).encoded();

    const std::optional<Request> req = request(*parsed);
    if (!req) {
        // The id is echoed even from a malformed request: {"id":7} has no method and is refused
        // with id 7.
        std::optional<JSON> id;
        if (const JSON* member = (*parsed)["id"]) id = *member;
        return errorResponse(id, RPCError::invalidRequest()).encoded();
    }

    // RPCError is caught first so that its own code reaches the client; other standard exceptions
    // go out as invalid params.
    try {
        std::optional<JSON> result = dispatch(*req);
        if (!result) return std::nullopt;
        return resultResponse(req->id, std::move(*result)).encoded();
    } catch (const RPCError& error) {
        return errorResponse(req->id, error).encoded();
    } catch (const std::exception& error) {
        return errorResponse(req->id, RPCError::invalidParams(error.what())).encoded();
    }
}

// A params member that is not an object is dropped, not refused, so the method then runs with
// empty params.
std::optional<Server::Request> Server::request(const JSON& parsed) {
    if (parsed.object() == nullptr) return std::nullopt;
    const JSON* method = parsed["method"];
    if (method == nullptr || method->string() == nullptr) return std::nullopt;
    Request req;
    if (const JSON* id = parsed["id"]) req.id = *id;
    req.method = *method->string();
    if (const JSON* params = parsed["params"]; params != nullptr && params->object() != nullptr) {
        req.params = *params->object();
    }
    return req;
}

std::optional<JSON> Server::dispatch(const Request& req) const {
    if (req.method == "initialize") return initializeResult(req.params);
    if (req.method == "ping") return JSON(JSON::Object{});
    if (req.method == "tools/list") {
        JSON::Array list;
        list.reserve(tools.size());
        for (const Tool& tool : tools) {
            list.emplace_back(JSON::Object{
                {"name", tool.name}, {"description", tool.description}, {"inputSchema", tool.schema}});
        }
        return JSON(JSON::Object{{"tools", std::move(list)}});
    }
    if (req.method == "tools/call") return callTool(req.params);
    // A notification of an unknown method asks for no answer.
    if (!req.id) return std::nullopt;
    throw RPCError::methodNotFound(req.method);
}

JSON Server::initializeResult(const JSON::Object& params) const {
    std::string protocol(version);
    // A protocolVersion sent as text is echoed; otherwise the server names its own version.
    if (auto it = params.find("protocolVersion"); it != params.end() && it->second.string() != nullptr) {
        protocol = *it->second.string();
    }
    return JSON::Object{
        {"protocolVersion", protocol},
        {"capabilities", JSON::Object{{"tools", JSON::Object{}}}},
        {"serverInfo", JSON::Object{{"name", name}, {"version", "1.0.0"}}},
    };
}

JSON Server::callTool(const JSON::Object& params) const {
    const std::string toolName = requiredArgument("name", params);
    const Tool* tool = nullptr;
    for (const Tool& candidate : tools) {
        if (candidate.name == toolName) {
            tool = &candidate;
            break;
        }
    }
    // Thrown outside the try below, so an unknown tool becomes a JSON-RPC error and not a tool
    // result.
    if (tool == nullptr) throw RPCError::invalidParams("No such tool: " + toolName);

    // Absent or non-object arguments become an empty object, and the tool still runs.
    JSON::Object arguments;
    if (auto it = params.find("arguments"); it != params.end() && it->second.object() != nullptr) {
        arguments = *it->second.object();
    }
    try {
        return toolResult(tool->run(arguments), false);
    } catch (const RPCError& error) {
        return toolResult(error.message(), true);
    } catch (const std::exception& error) {
        return toolResult(error.what(), true);
    }
}

JSON Server::toolResult(const std::string& text, bool isError) {
    return JSON::Object{
        {"content", JSON::Array{JSON::Object{{"type", "text"}, {"text", text}}}},
        {"isError", isError},
    };
}

JSON Server::resultResponse(const std::optional<JSON>& id, JSON result) {
    return JSON::Object{{"jsonrpc", "2.0"}, {"id", id.value_or(JSON())}, {"result", std::move(result)}};
}

// Needs no Server object: Transport also calls it for an overlong line, which has neither a
// request nor an id.
JSON Server::errorResponse(const std::optional<JSON>& id, const RPCError& error) {
    return JSON::Object{
        {"jsonrpc", "2.0"},
        {"id", id.value_or(JSON())},
        {"error", JSON::Object{{"code", error.code()}, {"message", error.message()}}},
    };
}

}  // namespace quillaro
