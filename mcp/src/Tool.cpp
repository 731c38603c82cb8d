/*
 * Builds the JSON schema of a tool whose arguments are all text, and reads a text argument that
 * must be there.
 */
#include "quillaro/mcp/Tool.h"

#include <stdexcept>

#include "quillaro/mcp/McpTexts.h"
#include "quillaro/mcp/RPCError.h"

namespace quillaro {

JSON Tool::schemaRequired(const std::vector<std::string>& required,
                          const std::vector<std::pair<std::string, std::string>>& properties) {
    JSON::Object entries;
    for (const auto& [name, description] : properties) {
        // emplace leaves an existing entry alone and reports false, so a repeated name is caught
        // instead of silently losing its second description.
        const bool added =
            entries.emplace(name, JSON::Object{{"type", "string"}, {"description", description}}).second;
        if (!added) throw std::logic_error("Tool schema repeats the property " + name);
    }
    JSON::Array requiredNames(required.begin(), required.end());
    return JSON::Object{
        {"type", "object"}, {"properties", std::move(entries)}, {"required", std::move(requiredNames)}};
}

// An absent key, a value that is not text and an empty text all give the same missing error.
std::string requiredArgument(std::string_view key, const JSON::Object& arguments) {
    auto it = arguments.find(key);
    if (it != arguments.end()) {
        if (const std::string* text = it->second.string(); text != nullptr && !text->empty()) {
            return *text;
        }
    }
    throw RPCError::invalidParams(mcptext::missing(key));
}

}  // namespace quillaro
