/*
 * Runs the chapter editing commands on small texts and checks the text that results. A command
 * does not change the script it is given: it returns an edit with a range, a replacement and
 * perhaps a selection, or nothing when the request makes no sense. The edit is then applied to the
 * same text the script was built from, because its range only fits that text. Ranges count
 * characters as a reader sees them, not bytes.
 */
#include "quillaro/core/ChapterEdits.h"
#include "quillaro/core/Script.h"

#include <functional>

#include <gtest/gtest.h>

using namespace quillaro;

namespace {

// One row of the table: the command runs on a script made from the text, and the outcome is
// compared with the last two fields.
struct Case {
    const char* name;
    std::string text;
    std::function<std::optional<TextEdit>(const Script&)> command;
    std::optional<std::string> result;  // nothing: the command gives no edit
    // Counted in the edited text, so the title can be typed over straight away. After "Hello", two
    // line breaks and "# ", the title starts at 9 and its 11 characters end at 20. Left out, it
    // demands that the edit carries no selection.
    std::optional<IndexRange> selection = std::nullopt;
};

}  // namespace

TEST(ChapterEdits, SampleTexts) {
    const std::string T(ChapterEdits::newTitle);
    using namespace ChapterEdits;
    // Caret positions are clamped, so 99 in "Hello" means its end, but a chapter number out of
    // range gives no edit. A new heading gets one empty line on each side where there is text, and
    // line breaks already present count towards it. Body text is trimmed before it goes in.
    // Removing only a heading also takes the empty lines below it, but stops at a line holding
    // spaces. A move names the chapter's final position, strips heading indents, joins chapters
    // with one empty line, and keeps both the text before the first chapter and the line breaks at
    // the very end.
    const Case cases[] = {
        {"heading after a space", "Hello world", [&](auto& s) { return insertHeading(T, 6, s); },
         "Hello\n\n# New chapter\n\nworld", IndexRange{9, 20}},
        {"heading in the empty text", "", [&](auto& s) { return insertHeading(T, 0, s); }, "# New chapter",
         IndexRange{2, 13}},
        {"heading after an empty line", "Intro\n\nHello", [&](auto& s) { return insertHeading(T, 7, s); },
         "Intro\n\n# New chapter\n\nHello", IndexRange{9, 20}},
        {"heading after a text line", "Intro\nHello", [&](auto& s) { return insertHeading(T, 6, s); },
         "Intro\n\n# New chapter\n\nHello", IndexRange{9, 20}},
        {"heading at the end", "Hello", [&](auto& s) { return insertHeading(T, 5, s); },
         "Hello\n\n# New chapter", IndexRange{9, 20}},
        {"heading past the end clamps", "Hello", [&](auto& s) { return insertHeading(T, 99, s); },
         "Hello\n\n# New chapter", IndexRange{9, 20}},
        {"heading before the start clamps", "Hello", [&](auto& s) { return insertHeading(T, -4, s); },
         "# New chapter\n\nHello", IndexRange{2, 13}},
        {"heading on an indented line keeps the indent after it", "a\n  b",
         [&](auto& s) { return insertHeading(T, 3, s); }, "a\n\n# New chapter\n\n  b", IndexRange{5, 16}},
        {"heading after text drops the spaces before the caret", "ab   cd",
         [&](auto& s) { return insertHeading("X", 5, s); }, "ab\n\n# X\n\ncd", IndexRange{6, 7}},
        {"heading on a text that starts with a line break", "\nx",
         [&](auto& s) { return insertHeading("X", 1, s); }, "\n# X\n\nx", IndexRange{3, 4}},
        {"heading counts characters, not bytes", "\u00e9\u00e9 x",
         [&](auto& s) { return insertHeading("\u00c9t\u00e9", 3, s); }, "\u00e9\u00e9\n\n# \u00c9t\u00e9\n\nx",
         IndexRange{6, 9}},

        {"add at the end", "Hello\n\n\n", [](auto& s) { return add("A", "", std::nullopt, s); }, "Hello\n\n# A\n"},
        {"add with a body", "Hello\n\n\n", [](auto& s) { return add("A", "  Body  ", std::nullopt, s); },
         "Hello\n\n# A\n\nBody\n"},
        {"add to the empty text", "", [](auto& s) { return add("A", "", std::nullopt, s); }, "# A\n"},
        {"add to whitespace", " \n ", [](auto& s) { return add("A", "", std::nullopt, s); }, "# A\n"},
        {"add before chapter 0", "# A\nx", [](auto& s) { return add("Z", "", 0, s); }, "# Z\n\n# A\nx"},
        {"add before an indented chapter", "p\n  # A\nx", [](auto& s) { return add("Z", "b", 0, s); },
         "p\n# Z\n\nb\n\n  # A\nx"},
        {"add before a missing chapter", "# A\nx\n# B\ny", [](auto& s) { return add("Z", "", 5, s); }, std::nullopt},
        {"add before a negative chapter", "# A\nx", [](auto& s) { return add("Z", "", -1, s); }, std::nullopt},

        {"rename an indented heading", "  # A\nx", [](auto& s) { return rename(0, "B", s); }, "# B\nx",
         IndexRange{2, 3}},
        {"rename a missing heading", "# A\nx", [](auto& s) { return rename(1, "B", s); }, std::nullopt},

        {"replace the last chapter's text", "# A\nold", [](auto& s) { return replaceText(0, "new", s); },
         "# A\n\nnew"},
        {"replace a middle chapter's text", "# A\nold\n# B\nb",
         [](auto& s) { return replaceText(0, " new\n", s); }, "# A\n\nnew\n\n# B\nb"},
        {"replace with nothing", "# A\nold\n# B\nb", [](auto& s) { return replaceText(0, "", s); },
         "# A\n\n\n\n# B\nb"},
        {"replace a missing chapter", "# A\nold", [](auto& s) { return replaceText(1, "x", s); }, std::nullopt},

        {"remove a chapter", "# A\na\n\n# B\nb", [](auto& s) { return remove(0, false, s); }, "# B\nb"},
        {"remove a heading, keeping the text", "# A\na\n\n# B\nb", [](auto& s) { return remove(0, true, s); },
         "a\n\n# B\nb"},
        {"remove keeping the text stops at spaces", "x\n# A\n\n  \na",
         [](auto& s) { return remove(0, true, s); }, "x\n  \na"},
        {"remove the last chapter", "p\n# A\na\n", [](auto& s) { return remove(0, false, s); }, "p\n"},
        {"remove a missing chapter", "# A\na", [](auto& s) { return remove(3, false, s); }, std::nullopt},

        {"move a chapter up", "Pre\n# A\na\n\n\n# B\nb\n", [](auto& s) { return move(1, 0, s); },
         "Pre\n# B\nb\n\n# A\na\n"},
        {"move a chapter down", "# A\na\n# B\nb\n#  C \nc", [](auto& s) { return move(0, 2, s); },
         "# B\nb\n\n#  C \nc\n\n# A\na"},
        {"move trims and unindents every chapter", "  # A\n a \n# B\nb\n\n",
         [](auto& s) { return move(0, 1, s); }, "# B\nb\n\n# A\n a\n\n"},
        {"move to the same place", "# A\n# B", [](auto& s) { return move(1, 1, s); }, std::nullopt},
        {"move out of range", "# A\n# B", [](auto& s) { return move(0, 2, s); }, std::nullopt},
    };
    for (const auto& c : cases) {
        const Script script(c.text);
        const auto edit = c.command(script);
        // For these rows an edit that changes nothing would still fail: the command must return no
        // edit at all.
        if (!c.result) {
            EXPECT_EQ(edit, std::nullopt) << c.name;
            continue;
        }
        // Stops the whole test here, because the lines below dereference the edit.
        ASSERT_TRUE(edit) << c.name;
        EXPECT_EQ(edit->applied(c.text), *c.result) << c.name;
        EXPECT_EQ(edit->selection, c.selection) << c.name;
    }
}

// Applies edits directly, without a script, to show how the range is counted and cut to the text.
TEST(ChapterEdits, AppliedCountsCharactersAndClamps) {
    const TextEdit edit{{1, 3}, "X", std::nullopt};
    EXPECT_EQ(edit.applied("a\r\nbc"), "aXc");                   // CR LF is one character
    // The e and its combining accent form one character, so the range from 1 to 3 takes the
    // accented letter and the z.
    EXPECT_EQ(edit.applied("\U0001F600e\u0301z"), "\U0001F600X");
    EXPECT_EQ(edit.applied("a"), "aX");                          // range clamped to the text
    // Both ends lie past the empty text and clamp to 0, which turns the replacement into a plain
    // insertion.
    EXPECT_EQ((TextEdit{{5, 9}, "!", std::nullopt}.applied("")), "!");
}
