/*
 * Checks how a script's headings divide it into chapters and how one chapter is lifted out for
 * practice or editing on its own. Chapters carry two kinds of position, characters in the source
 * and indexes of spoken words, and the cursor is matched against the words. An excerpt adds a
 * focus that records where it came from and which chapters lie beside it.
 */
#include "quillaro/core/ChapterFocus.h"
#include "quillaro/core/Script.h"
#include "quillaro/core/ScriptChapter.h"

#include <gtest/gtest.h>

using namespace quillaro;

TEST(Chapters, NoHeadingsNoChapters) {
    const Script s("Just some words\nand more");
    const auto chapters = ScriptChapters::chapters(s);
    EXPECT_TRUE(chapters.empty());
    for (int cursor : {-1, 0, 3, 100}) EXPECT_EQ(ScriptChapters::current(cursor, chapters), std::nullopt);
    for (int i : {-1, 0, 1}) EXPECT_EQ(ChapterExcerpt::make(s.text(), i), std::nullopt);
}

TEST(Chapters, RangesAndCurrentChapter) {
    const Script s("Intro text\n# A\nbody a\n# B\nbody b");
    const auto chapters = ScriptChapters::chapters(s);
    ASSERT_EQ(chapters.size(), 2u);
    // The source range starts at the heading, after the 11 characters of the intro line, and runs
    // up to the next heading. Heading words are not spoken, so the word range 2 to 4 holds only
    // "body a".
    EXPECT_EQ(chapters[0], (ScriptChapter{0, "A", {11, 22}, {2, 4}, {2, 4}, 0}));
    EXPECT_EQ(chapters[1], (ScriptChapter{1, "B", {22, 32}, {4, 6}, {4, 6}, 1}));
    EXPECT_EQ(chapters[1].wordCount(), 2);

    const std::pair<int, std::optional<int>> cases[] = {
        {-1, std::nullopt}, {0, std::nullopt}, {1, std::nullopt}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {999, 1}};
    for (const auto& [cursor, chapter] : cases) EXPECT_EQ(ScriptChapters::current(cursor, chapters), chapter) << cursor;
}

TEST(Chapters, EmptyChaptersAndStartTimes) {
    const Script s("# A\n# B\nword");
    const auto chapters = ScriptChapters::chapters(s);
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].sourceRange, (IndexRange{0, 4}));  // the heading line and its break
    EXPECT_EQ(chapters[0].wordCount(), 0);
    EXPECT_TRUE(chapters[0].tokenRange.isEmpty());
    // A has no words, so both chapters cover word 0 from their start, and the later one has the
    // text being read.
    EXPECT_EQ(ScriptChapters::current(0, chapters), 1);  // both start at 0: the later one
    EXPECT_EQ(ScriptChapters::current(-1, chapters), 1);

    // Start times assume 150 words a minute and are cut to whole seconds: 149 words take 59.6
    // seconds and give 59, while 150 give 60.
    std::string words;
    for (int i = 0; i < 149; ++i) words += "w ";
    const auto timed = ScriptChapters::chapters(Script(words + "\n# Late\nx"));
    EXPECT_EQ(timed[0].startsAt, 59);
    const auto at150 = ScriptChapters::chapters(Script(words + "w\n# Late\nx"));
    EXPECT_EQ(at150[0].startsAt, 60);
}

TEST(Chapters, Excerpts) {
    const std::string text = "# A\n\nHello\n\n# B\nWorld";
    const auto first = ChapterExcerpt::make(text, 0);
    ASSERT_TRUE(first);
    // Empty lines at the chapter's end are trimmed and a closing heading is added, so the excerpt
    // has a visible end.
    EXPECT_EQ(first->text, "# A\n\nHello\n\n# End of A");
    EXPECT_EQ(first->focus, (ChapterFocus{0, {"A", "B"}, 0}));
    const auto second = ChapterExcerpt::make(text, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text, "# B\nWorld\n\n# End of B");
    EXPECT_EQ(second->focus.utf16Offset, 12);
    EXPECT_EQ(ChapterExcerpt::make(text, 2), std::nullopt);
    EXPECT_EQ(ChapterExcerpt::make(text, -1), std::nullopt);

    const auto indented = ChapterExcerpt::make("# A\n\nHello\n\n  # B\nWorld", 1);
    ASSERT_TRUE(indented);
    EXPECT_EQ(indented->text.substr(0, 3), "# B");
    // The offset points at the # itself, past the two spaces of indent, matching the excerpt's
    // first character: 12 + 2 = 14.
    EXPECT_EQ(indented->focus.utf16Offset, 14);

    // The offset counts UTF-16 units, and the excerpt ends in a chapter of its own.
    const auto emoji = ChapterExcerpt::make("\U0001F600 hi\n# C\nx", 0);
    ASSERT_TRUE(emoji);
    // The emoji takes two UTF-16 units and the rest of the line four, which makes 6; counting
    // characters would give 5.
    EXPECT_EQ(emoji->focus.utf16Offset, 6);
    const auto again = ScriptChapters::chapters(Script(emoji->text));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].title, "End of C");
}

// Neighbours are given as chapter indexes, and there is no wrapping round at either end.
TEST(Chapters, FocusNeighbours) {
    const ChapterFocus first{0, {"A", "B"}, 0};
    EXPECT_EQ(first.title(), "A");
    EXPECT_EQ(first.count(), 2);
    EXPECT_EQ(first.previous(), std::nullopt);
    EXPECT_EQ(first.next(), 1);
    const ChapterFocus second{1, {"A", "B"}, 0};
    EXPECT_EQ(second.previous(), 0);
    EXPECT_EQ(second.next(), std::nullopt);
}
