#pragma once

// The script tools' arguments. Assistants send what the schema asks for as text, but also plain
// JSON numbers for positions: a position may come as either, and any other value where text is
// asked for is refused with its key, never taken for missing or ignored.

#include <optional>
#include <string>
#include <string_view>

#include "quillaro/mcp/JSON.h"

namespace quillaro::arguments {

// A text of at least one character; Missing "key" when absent, null or empty.
std::string text(std::string_view key, const JSON::Object& arguments);
// The same, with nothing when absent, null or empty.
std::optional<std::string> optionalText(std::string_view key, const JSON::Object& arguments);

// A chapter position as the assistant wrote it: a text as it is, a whole JSON number as its
// digits (2 gives "2"), another number as its JSON text, so the chapter check names it.
std::string position(std::string_view key, const JSON::Object& arguments);
std::optional<std::string> optionalPosition(std::string_view key, const JSON::Object& arguments);

// A chapter title: a text on one line, since a line break would start the text of the chapter
// and whatever followed a "# " a chapter of its own.
std::string title(std::string_view key, const JSON::Object& arguments);
std::optional<std::string> optionalTitle(std::string_view key, const JSON::Object& arguments);

}  // namespace quillaro::arguments
