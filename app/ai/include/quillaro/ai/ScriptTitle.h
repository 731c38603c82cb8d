#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillaro::ScriptTitle {

// "Untitled".
std::string_view fallback();

// A script name from a draft: its first non-empty line, trimmed, shortened at a word boundary to
// at most `limit` characters (or cut at `limit` when its first word is longer). Lines are cut at
// line feeds only; characters are what the user sees as one.
std::string from(std::string_view text, std::size_t limit);

}  // namespace quillaro::ScriptTitle
