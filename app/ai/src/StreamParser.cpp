#include "quillaro/ai/StreamParser.h"

#include "quillaro/platform/Json.h"

namespace quillaro {

namespace {

std::string_view trimmedBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

StreamEvent StreamParser::event(std::string_view line) {
    constexpr std::string_view prefix = "data:";
    const std::string_view trimmed = trimmedBlanks(line);
    if (!trimmed.starts_with(prefix)) return StreamEvent::ignore();
    const std::string_view payload = trimmedBlanks(trimmed.substr(prefix.size()));
    if (payload.empty()) return StreamEvent::ignore();
    if (payload == "[DONE]") return StreamEvent::done();

    // A chunk: choices, each with a delta whose content may be absent or null. Anything that
    // does not read as one carries nothing.
    const Json chunk = Json::parse(payload, nullptr, false);
    if (!chunk.is_object()) return StreamEvent::ignore();
    const auto choices = chunk.find("choices");
    if (choices == chunk.end() || !choices->is_array()) return StreamEvent::ignore();
    for (const Json& choice : *choices) {
        if (!choice.is_object() || !choice.contains("delta") || !choice["delta"].is_object()) {
            return StreamEvent::ignore();
        }
    }
    if (choices->empty()) return StreamEvent::ignore();
    const Json& delta = (*choices)[0]["delta"];
    const auto content = delta.find("content");
    if (content == delta.end() || content->is_null()) return StreamEvent::ignore();
    if (!content->is_string()) return StreamEvent::ignore();
    std::string text = content->get<std::string>();
    if (text.empty()) return StreamEvent::ignore();
    return StreamEvent::content(std::move(text));
}

}  // namespace quillaro
