/*
 * Reads tool arguments by key as text, and refuses unsuitable values with an error made from the
 * key. The public functions pair one of three readers with required or optional. Both first ask
 * given whether a value is there, then let the reader check its kind, so absence and a wrong kind
 * stay separate errors.
 */
#include "ToolArguments.h"

#include <cmath>

#include "quillaro/core/Text.h"
#include "quillaro/mcp/McpTexts.h"
#include "quillaro/mcp/RPCError.h"

namespace quillaro::arguments {
namespace {

// The member under the key, unless it is absent, null or the empty text.
const JSON* given(std::string_view key, const JSON::Object& arguments) {
    // The returned pointer looks into arguments, so it holds only while that object lives and
    // keeps the entry.
    const auto it = arguments.find(key);
    if (it == arguments.end() || it->second.isNull()) return nullptr;
    if (const std::string* s = it->second.string(); s != nullptr && s->empty()) return nullptr;
    return &it->second;
}

std::string textOf(std::string_view key, const JSON& value) {
    if (const std::string* s = value.string()) return *s;
    throw RPCError::invalidParams(mcptext::notText(key));
}

std::string positionOf(std::string_view key, const JSON& value) {
    if (const std::string* s = value.string()) return *s;
    if (const std::optional<double> n = value.number()) {
        // Whole numbers print without a fraction: 2 and 2.0 both read "2".
        if (std::trunc(*n) == *n && std::abs(*n) < 9e15) return std::to_string(static_cast<long long>(*n));
        // Reached by fractions such as 2.5 and by numbers too large for the branch above: 9e15
        // lies below 2^53, up to which a double holds whole numbers exactly, and well inside long
        // long.
        return value.encoded();
    }
    throw RPCError::invalidParams(mcptext::notPosition(key));
}

// The whole text is scanned, so a break at the very end is refused too.
std::string titleOf(std::string_view key, const JSON& value) {
    std::string title = textOf(key, value);
    for (const std::string& character : text::characters(title)) {
        if (text::isLineBreak(character)) throw RPCError::invalidParams(mcptext::titleOnOneLine(key));
    }
    return title;
}

using Reader = std::string (*)(std::string_view key, const JSON& value);

std::string required(std::string_view key, const JSON::Object& arguments, Reader read) {
    const JSON* value = given(key, arguments);
    if (value == nullptr) throw RPCError::invalidParams(mcptext::missing(key));
    return read(key, *value);
}

// Absent, null and empty give nothing, but a value of the wrong kind still throws from the reader.
std::optional<std::string> optional(std::string_view key, const JSON::Object& arguments, Reader read) {
    const JSON* value = given(key, arguments);
    if (value == nullptr) return std::nullopt;
    return read(key, *value);
}

}  // namespace

std::string text(std::string_view key, const JSON::Object& arguments) { return required(key, arguments, textOf); }
std::optional<std::string> optionalText(std::string_view key, const JSON::Object& arguments) {
    return optional(key, arguments, textOf);
}
std::string position(std::string_view key, const JSON::Object& arguments) {
    return required(key, arguments, positionOf);
}
std::optional<std::string> optionalPosition(std::string_view key, const JSON::Object& arguments) {
    return optional(key, arguments, positionOf);
}
std::string title(std::string_view key, const JSON::Object& arguments) { return required(key, arguments, titleOf); }
std::optional<std::string> optionalTitle(std::string_view key, const JSON::Object& arguments) {
    return optional(key, arguments, titleOf);
}

}  // namespace quillaro::arguments
