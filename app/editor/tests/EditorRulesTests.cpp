/*
 * Checks the editor window's decisions as functions of plain values: titles, side panes, where
 * reading happens, library columns, text offsets, the chapter rail and the speech model's status
 * line. Most tests loop over a table of cases and use EXPECT, so one failing row doesn't stop the
 * rest. ASSERT appears where later lines would index or dereference a missing result. Reading
 * state is passed in as a take bar mode, and nothing is kept between tests.
 */
#include <gtest/gtest.h>

#include "quillaro/editor/EditorRules.h"

namespace quillaro {
namespace {

using namespace EditorRules;

// Shared by the reading and highlight tests; rest stands for not reading, the other two for a take
// in progress.
const TakeBarMode rest{TakeBarMode::Rest{}};
const TakeBarMode practising{TakeBarMode::Practising{}};
const TakeBarMode recording{TakeBarMode::Recording{}};

ScriptItem script(std::string id, std::string name) { return ScriptItem(std::move(id), std::move(name), ScriptItem::Kind::script); }

// Children are held as copies, so the tree is built from the inside out: talks gets its child
// before work copies talks. The breadcrumb lists the folders above the selection and leaves out
// the selection itself, so the Talks folder shows only Scripts and Work.
TEST(EditorRules, TitleAndBreadcrumbFollowTheSelectionAndItsFolders) {
    ScriptItem talk = script("Work/Talks/Keynote.md", "Keynote");
    ScriptItem talks("Work/Talks", "Talks", ScriptItem::Kind::folder);
    talks.children = std::vector<ScriptItem>{talk};
    ScriptItem work("Work", "Work", ScriptItem::Kind::folder);
    work.children = std::vector<ScriptItem>{talks};
    const std::vector<ScriptItem> items{work, script("Intro.md", "Intro")};
    EXPECT_EQ(windowTitle(std::nullopt), "Quillaro");
    EXPECT_EQ(breadcrumb(std::nullopt, items), "");
    EXPECT_EQ(windowTitle(talk), "Keynote");
    EXPECT_EQ(breadcrumb(talk, items), "Scripts \u25B8 Work \u25B8 Talks");
    EXPECT_EQ(breadcrumb(items[1], items), "Scripts");
    EXPECT_EQ(breadcrumb(talks, items), "Scripts \u25B8 Work");
}

TEST(EditorRules, VisiblePanesKeepTheirOrderAndStoredWidths) {
    // The flags are filled by position, so reordering the fields of PaneFlags would change this
    // case without a compile error.
    PaneFlags all{true, true, true, false, false, true, true, true};
    all.aiWidth = 800;
    const auto panes = visiblePanes(all);
    // Stops the test on a wrong count, since the loop below reads panes[0] to panes[5].
    ASSERT_EQ(panes.size(), 6u);
    const SidePane order[] = {SidePane::ai, SidePane::version, SidePane::camera, SidePane::sound, SidePane::history,
                              SidePane::appearance};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(panes[i].first, order[i]);
    // Kept at 800, drawn at 600.
    EXPECT_EQ(panes[0].second, 800);
    EXPECT_DOUBLE_EQ(SidePanes::fit(panes, 5000).at(SidePane::ai), 600);

    // Each copy changes one flag from the full set, so either flag alone has to be enough to drop
    // the camera pane.
    PaneFlags detached = all;
    detached.cameraDetached = true;
    PaneFlags hidden = all;
    hidden.previewHidden = true;
    for (const PaneFlags& f : {detached, hidden}) {
        for (const auto& [pane, width] : visiblePanes(f)) EXPECT_NE(pane, SidePane::camera);
    }
    EXPECT_TRUE(visiblePanes(PaneFlags{}).empty());
}

// Two conditions must hold for reading in the window: the mode is not rest, and the display is
// either absent or built in. Counting down already counts as reading, so with the external screen
// it stays out of the window.
TEST(EditorRules, ReadingTakesTheWindowUnlessTheCueWindowIsOnAnExternalScreen) {
    DisplayTarget builtin{1, "eDP-1", 1440, 900, true};
    DisplayTarget external{2, "HDMI-1", 1920, 1080, false};
    struct Case {
        TakeBarMode mode;
        std::optional<DisplayTarget> display;
        bool inWindow;
    };
    const Case cases[] = {
        {rest, {}, false},          {rest, builtin, false},          {rest, external, false},
        {practising, {}, true},     {practising, builtin, true},     {practising, external, false},
        {recording, {}, true},      {TakeBarMode{TakeBarMode::CountingDown{3}}, external, false},
    };
    for (const Case& c : cases) EXPECT_EQ(readingInWindow(c.mode, c.display), c.inWindow);
}

// The second field of ColumnState remembers the columns from before reading. Starting from all,
// reading gives detailOnly with all remembered; ending restores all and empties the memory. The
// memory travels in the returned state, so the second call must be given the first call's result.
TEST(EditorRules, ReadingRestoresTheColumnsTheUserHad) {
    struct Case {
        ColumnState before;
        ColumnState reading;
        ColumnState after;
    };
    const Case cases[] = {
        {{Columns::all, {}}, {Columns::detailOnly, Columns::all}, {Columns::all, {}}},
        {{Columns::detailOnly, {}}, {Columns::detailOnly, Columns::detailOnly}, {Columns::detailOnly, {}}},
        {{Columns::automatic, {}}, {Columns::detailOnly, Columns::automatic}, {Columns::automatic, {}}},
    };
    for (const Case& c : cases) {
        const ColumnState reading = applyReadingColumns(c.before, true);
        EXPECT_EQ(reading, c.reading);
        EXPECT_EQ(applyReadingColumns(reading, false), c.after);
    }
    // Nothing remembered: ending changes nothing.
    const ColumnState appearedWhileReading{Columns::detailOnly, {}};
    EXPECT_EQ(applyReadingColumns(appearedWhileReading, false), appearedWhileReading);
    // Automatic counts as the library being shown, so toggling it hides the library instead of
    // going to all.
    EXPECT_EQ(toggledLibrary(Columns::detailOnly), Columns::all);
    EXPECT_EQ(toggledLibrary(Columns::automatic), Columns::detailOnly);
    EXPECT_FALSE(libraryShown(Columns::detailOnly));
}

// With a focus, the excerpt is only the chapter's text, so the chapter's start is subtracted
// first: 520 - 500 = 20, the "t" of "then". Offset 499 lies before the chapter and gives no token.
// Without a focus the offset is used as it stands, and a negative offset or an empty script gives
// none. Offsets count UTF-16 units.
TEST(EditorRules, ReadFromMapsTheOffsetIntoTheFocusedChapter) {
    // A chapter at 500 whose text has a word at offset 20.
    const std::string chapterText = "Chapter words here, then more";
    const Script excerpt(chapterText);
    ChapterFocus focus{0, {"One"}, 500};
    EXPECT_FALSE(readFromToken(499, excerpt, focus));
    EXPECT_EQ(readFromToken(520, excerpt, focus), excerpt.tokenAtUTF16(20));
    EXPECT_FALSE(readFromToken(-1, excerpt, std::nullopt));
    EXPECT_EQ(readFromToken(0, excerpt, std::nullopt), 0);
    EXPECT_FALSE(readFromToken(0, Script(""), std::nullopt));

    // The highlight of the cursor's token lands back in the whole text.
    const int token = *excerpt.tokenAtUTF16(20);
    const auto range = spokenWordRange(practising, excerpt, token, focus);
    // The range is dereferenced next, so a missing one has to end the test here.
    ASSERT_TRUE(range);
    // The reverse of the mapping above: the range is relative to the excerpt, and adding the
    // chapter's 500 makes it a place in the whole text.
    EXPECT_EQ(range->location, 500 + excerpt.utf16Range(token)->location);
    EXPECT_FALSE(spokenWordRange(rest, excerpt, token, focus));
    EXPECT_FALSE(spokenWordRange(practising, excerpt, -1, focus));
}

// The end counts as reached when the cursor arrives at the first token of the last word, not after
// it. In "one two three" that is token 2, and only while running.
TEST(EditorRules, TheEndIsReachedOnTheLastWordsFirstTokenWhileReading) {
    const Script three("one two three");
    const Script hyphenated("one two well-known");
    // Taken from the word's token range because a hyphenated word may span several tokens, so its
    // last token could be the wrong one to compare with.
    const int last = hyphenated.words().back().tokenRange.lowerBound;
    struct Case {
        const Script* script;
        int cursor;
        bool running;
        bool reached;
    };
    // The cases hold pointers, so each script needs to be a named object that outlives the table.
    const Script empty("");
    const Case cases[] = {
        {&empty, 0, true, false}, {&three, -1, true, false}, {&three, 1, true, false},
        {&three, 2, true, true},  {&three, 2, false, false}, {&hyphenated, last, true, true},
    };
    for (const Case& c : cases) EXPECT_EQ(reachedScriptEnd(*c.script, c.cursor, c.running), c.reached);
}

// Both limits are inclusive from below: 1056 and up puts the rail in the margin, 724 to 1055
// beside the text, and anything less hides it. Without chapters even 2000 gives no rail.
TEST(EditorRules, TheRailGoesByWidthAndOnlyWithChapters) {
    struct Case {
        double width;
        bool chapters;
        RailPlacement placement;
    };
    const Case cases[] = {
        {1056, true, RailPlacement::inMargin}, {1055, true, RailPlacement::beside},
        {724, true, RailPlacement::beside},    {723, true, RailPlacement::hidden},
        {2000, false, RailPlacement::hidden},
    };
    for (const Case& c : cases) EXPECT_EQ(railPlacement(c.width, c.chapters), c.placement) << c.width;
    // All three results fit 1.8 times the given size as a whole number: 34.2 becomes 34, 50.4
    // becomes 50, and 15 gives exactly 27.
    EXPECT_EQ(titleSize(19), 34);
    EXPECT_EQ(titleSize(28), 50);
    EXPECT_EQ(titleSize(15), 27);
}

// An empty status means there is nothing to report, as when idle, ready or running. While loading,
// download progress decides the wording; its byte counts are shown in decimal megabytes, so
// 12'000'000 reads as 12 MB. A failure shows its own message unchanged.
TEST(EditorRules, TheStatusLineSaysWhatTheSpeechModelIsDoing) {
    struct Case {
        CuelineSessionPhase phase;
        std::optional<ModelDownloadProgress> download;
        std::optional<std::string> status;
    };
    const Case cases[] = {
        {session_phase::Idle{}, {}, {}},
        {session_phase::Ready{}, {}, {}},
        {session_phase::Running{}, {}, {}},
        {session_phase::Loading{}, {}, "Preparing the speech model, first run only"},
        {session_phase::Loading{}, ModelDownloadProgress{12'000'000, 226'000'000},
         "Downloading the speech model \u2014 12 MB of about 226 MB"},
        {session_phase::Failed{"No microphone"}, {}, "No microphone"},
    };
    for (const Case& c : cases) EXPECT_EQ(modelStatus(c.phase, c.download), c.status);
}

}  // namespace
}  // namespace quillaro
