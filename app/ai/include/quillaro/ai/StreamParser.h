#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace quillaro {

// What one line of a streamed answer carries.
struct StreamEvent {
    struct Content {
        std::string text;  // never empty
        bool operator==(const Content&) const = default;
    };
    struct Done {
        bool operator==(const Done&) const = default;
    };
    struct Ignore {
        bool operator==(const Ignore&) const = default;
    };
    std::variant<Content, Done, Ignore> value;

    static StreamEvent content(std::string text) { return {Content{std::move(text)}}; }
    static StreamEvent done() { return {Done{}}; }
    static StreamEvent ignore() { return {Ignore{}}; }
    bool operator==(const StreamEvent&) const = default;
};

namespace StreamParser {

// One server-sent-events line of a chat completion: a "data:" line with a chunk's first choice's
// text, the "[DONE]" marker, or nothing usable (other lines, blank and malformed ones).
StreamEvent event(std::string_view line);

}  // namespace StreamParser
}  // namespace quillaro
