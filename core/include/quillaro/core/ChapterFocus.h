#pragma once

// One chapter cut out of a script to be read on its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillaro {

struct ChapterFocus {
    int index = 0;                    // always a valid position in titles
    std::vector<std::string> titles;  // of every chapter of the whole script
    int utf16Offset = 0;              // where the excerpt starts in the whole text

    const std::string& title() const { return titles[static_cast<std::size_t>(index)]; }
    int count() const { return static_cast<int>(titles.size()); }
    std::optional<int> previous() const { return index >= 1 ? std::optional<int>(index - 1) : std::nullopt; }
    std::optional<int> next() const { return index + 1 < count() ? std::optional<int>(index + 1) : std::nullopt; }

    bool operator==(const ChapterFocus&) const = default;
};

// The excerpt of one chapter: its text, trimmed, followed by a closing "# End of <title>"
// heading, and the focus that places it in the whole text.
struct ChapterExcerpt {
    std::string text;
    ChapterFocus focus;

    // Nothing when the text has no such chapter.
    static std::optional<ChapterExcerpt> make(std::string_view wholeText, int chapter);

    bool operator==(const ChapterExcerpt&) const = default;
};

}  // namespace quillaro
