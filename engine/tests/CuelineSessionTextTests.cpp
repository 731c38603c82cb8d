// The session's text, chapter focus and hand navigation.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThreadPool>

#include "SessionTestSupport.h"

namespace quillaro {
namespace {

using test::Emissions;
using test::SessionFixture;
using test::waitUntil;

// Numbers the words, so texts of different counts differ and a token's index matches its number:
// `words(3)` is "word0 word1 word2", and `words(0)` is the empty text.
std::string words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i ? " word" : "word") + std::to_string(i);
    }
    return text;
}

// Lets the main thread's events run for a while.
void runEventsFor(std::chrono::milliseconds span) {
    // Pumps events in slices of at most 5 ms instead of sleeping, because timers and queued calls
    // of this thread run only from its event loop.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < span.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Two chapters counted from zero, so index 1 is "Closing". One heading is followed by a blank line
// and the other is not.
const std::string chapters = "# Opening\n\nGood evening everyone\n\n# Closing\nThank you and good night";

// Checks the state of a fresh session first, then moves every part of it so that the load has
// something to reset.
TEST_F(SessionFixture, ANewSessionAndALoadStartFromTheTop) {
    auto& s = make("Hello there");
    EXPECT_TRUE(std::holds_alternative<session_phase::Idle>(s.phase()));
    EXPECT_EQ(s.cursor(), -1);
    EXPECT_EQ(s.position(), 0);
    EXPECT_EQ(s.chapter(), std::nullopt);
    EXPECT_TRUE(s.inputs().empty());
    EXPECT_EQ(s.download(), std::nullopt);
    EXPECT_EQ(s.microphone(), MicrophoneAccess::authorized);
    EXPECT_EQ(s.script().text(), "Hello there");

    // Cursor, browsing and display lines all leave their starting values here. Without that, the
    // checks after the load would pass even if it reset nothing.
    s.seek(1);
    s.browse(0);
    s.setDisplayLines({PromptLine{}});
    Emissions scripts(s, &CuelineSession::scriptChanged);
    s.load(words(50));
    EXPECT_EQ(s.script().tokens().size(), 50u);
    EXPECT_EQ(scripts.count, 1);
    EXPECT_EQ(s.cursor(), -1);
    EXPECT_EQ(s.position(), 0);
    EXPECT_FALSE(s.isBrowsing());
    EXPECT_FALSE(s.isSpeaking());
    EXPECT_EQ(s.displayLines().size(), 1u) << "the old lines stay until the cue display lays out the new script";
    s.load(words(50));
    EXPECT_EQ(scripts.count, 1) << "the same text again is no change";
}

// The focus outlives the text it was set in: a text without chapters clears `chapter()`, yet the
// index is kept for the next text that has one.
TEST_F(SessionFixture, AFocusedChapterIsFollowedAloneAndRememberedAcrossTexts) {
    auto& s = make();
    s.load(chapters);
    s.focus(1);
    ASSERT_TRUE(s.chapter());
    EXPECT_EQ(s.chapter()->index, 1);
    // The focused script is the chapter with an end heading added after it, so it is not simply a
    // slice of the full text.
    EXPECT_EQ(s.script().text(), "# Closing\nThank you and good night\n\n# End of Closing");

    // A load puts the cursor back to -1, so a cursor still at 2 shows that the second `focus(1)`
    // loaded nothing.
    s.seek(2);
    Emissions loads(s, &CuelineSession::scriptChanged);
    s.focus(1);
    EXPECT_EQ(s.cursor(), 2) << "focusing the chapter already followed changes nothing";
    EXPECT_EQ(loads.count, 0);

    s.load("No chapters here");
    EXPECT_EQ(s.chapter(), std::nullopt);
    EXPECT_EQ(s.script().text(), "No chapters here");
    s.load(chapters);
    ASSERT_TRUE(s.chapter()) << "the remembered index focuses a text that has the chapter";
    EXPECT_EQ(s.chapter()->index, 1);

    s.seek(3);
    // Dropping the focus brings back the whole text, which is a new script, so the cursor goes
    // from 3 back to -1.
    s.focus(std::nullopt);
    EXPECT_EQ(s.chapter(), std::nullopt);
    EXPECT_EQ(s.script().text(), chapters);
    EXPECT_EQ(s.cursor(), -1);
}

// The cursor stays between -1, before the first token, and the last index; the position follows it
// but never falls below 0.
TEST_F(SessionFixture, SeekingClampsToTheScript) {
    struct Case {
        int tokens;
        int to;
        int cursor;
        double position;
    };
    // With 50 tokens, 100 becomes 49 and -5 becomes -1 with position 0. With no tokens the last
    // index is itself -1, so 3 and -5 both end there.
    for (const auto& c : {Case{50, 100, 49, 49}, Case{50, -5, -1, 0}, Case{50, 20, 20, 20}, Case{0, 3, -1, 0},
                          Case{0, -5, -1, 0}}) {
        auto& s = make(words(c.tokens));
        s.seek(c.to);
        EXPECT_EQ(s.cursor(), c.cursor) << c.tokens << " tokens, seek to " << c.to;
        EXPECT_EQ(s.position(), c.position) << c.tokens << " tokens, seek to " << c.to;
    }
}

// Goes through the ways out of browsing: going back to the origin, jumping elsewhere, following on
// from the browsed place, and restarting.
TEST_F(SessionFixture, BrowsingRemembersWhereItBeganUntilItEnds) {
    auto& s = make(words(50));
    s.seek(10);
    s.browse(20);
    s.browse(30);
    EXPECT_TRUE(s.isBrowsing());
    EXPECT_EQ(s.browseOrigin(), 10) << "a continued browse keeps the first origin";
    EXPECT_EQ(s.cursor(), 30);
    s.returnFromBrowsing();
    EXPECT_EQ(s.cursor(), 10);
    EXPECT_EQ(s.position(), 10);
    EXPECT_FALSE(s.isBrowsing());
    EXPECT_EQ(s.browseOrigin(), std::nullopt);

    // Created after the first return, so it counts only what the second one emits.
    Emissions cursors(s, &CuelineSession::cursorChanged);
    s.returnFromBrowsing();
    EXPECT_EQ(cursors.count, 0) << "nothing to return to";

    s.browse(40);
    s.jump(5);
    EXPECT_EQ(s.cursor(), 5) << "a jump moves on without going back";
    EXPECT_FALSE(s.isBrowsing());

    // Browsing starts at 5, where the jump ended. Resuming keeps 25, whereas `returnFromBrowsing`
    // would have gone back to 5.
    s.browse(25);
    s.resumeFollowing();
    EXPECT_EQ(s.cursor(), 25);
    EXPECT_FALSE(s.isBrowsing());

    s.browse(12);
    s.restart();
    EXPECT_EQ(s.cursor(), -1);
    EXPECT_EQ(s.position(), 0);
    EXPECT_FALSE(s.isBrowsing());
}

// Covers the waiting text of `loadSoon`: it loads after the pause, or earlier when a call needs
// the script, or not at all when another load replaces it.
TEST_F(SessionFixture, ABurstOfEditsIsLoadedOnceAfterItAndBeforeAnythingActsOnTheScript) {
    auto& s = make("Hello there");
    Emissions scripts(s, &CuelineSession::scriptChanged);
    s.loadSoon(words(3));
    s.loadSoon(words(4));
    s.loadSoon(words(5));
    // No events have run since the edits, so the delayed load cannot have happened yet.
    EXPECT_EQ(s.script().text(), "Hello there") << "the edits wait";
    ASSERT_TRUE(waitUntil([&] { return scripts.count > 0; }, std::chrono::seconds(2)));
    EXPECT_EQ(s.script().text(), words(5));
    // Waits well past the delay, so that a separate load for one of the earlier texts would show
    // up in the count.
    runEventsFor(3 * CuelineSession::settleDelay);
    EXPECT_EQ(scripts.count, 1) << "the newest text once";

    // Each of these reads the script it acts on: a waiting text is loaded first.
    const struct {
        const char* name;
        std::function<void(CuelineSession&)> act;
        // The cursor expected after the call. The load resets it to -1 first, so calls that don't
        // move it themselves leave -1.
        int cursor;
    } acts[] = {
        {"settle", [](CuelineSession& x) { x.settle(); }, -1},
        {"seek", [](CuelineSession& x) { x.seek(8); }, 8},
        {"browse", [](CuelineSession& x) { x.browse(9); }, 9},
        {"jump", [](CuelineSession& x) { x.jump(7); }, 7},
        {"focus", [](CuelineSession& x) { x.focus(std::nullopt); }, -1},
        {"restart", [](CuelineSession& x) { x.restart(); }, -1},
        {"resume", [](CuelineSession& x) { x.resumeFollowing(); }, -1},
    };
    // Raised before each use, giving texts of 11 to 17 words. Each differs from the loaded one, as
    // the same text again would emit nothing, and each is long enough for the highest index used,
    // 9.
    int text = 10;
    for (const auto& a : acts) {
        // Puts the cursor off -1, so that the cases expecting -1 prove the waiting text was loaded
        // and not just stored.
        s.seek(2);
        s.loadSoon(words(++text));
        a.act(s);
        EXPECT_EQ(s.script().text(), words(text)) << a.name;
        EXPECT_EQ(s.cursor(), a.cursor) << a.name;
    }
    s.loadSoon(words(30));
    run(s.prepare());
    EXPECT_EQ(s.script().tokens().size(), 30u) << "prepare";
    s.loadSoon(words(31));
    run(s.start());
    EXPECT_TRUE(isRunning());
    EXPECT_EQ(s.script().tokens().size(), 31u) << "start";
    s.stop();

    // A load of its own replaces a waiting text; a waiting text and a new focus load once.
    s.loadSoon(words(40));
    s.load(words(41));
    // Gives the replaced `words(40)` time to load late, which would overwrite `words(41)`.
    runEventsFor(3 * CuelineSession::settleDelay);
    EXPECT_EQ(s.script().text(), words(41));
    s.loadSoon(chapters);
    // Read while the chapters are still waiting. One more emission means the focused chapter was
    // loaded directly, without the whole text being loaded before it.
    const int before = scripts.count;
    s.focus(1);
    EXPECT_EQ(scripts.count, before + 1);
    ASSERT_TRUE(s.chapter());
    EXPECT_EQ(s.chapter()->title(), "Closing");
}

// The editor's keys hand on only their changes: they are made in the newest text handed (the
// loaded one, or one still waiting or being parsed), once the burst pauses or something acts.
TEST_F(SessionFixture, ChangesAreMadeInTheNewestTextOnceTheyPause) {
    auto& s = make("Hello there");
    Emissions pending(s, &CuelineSession::isTextPendingChanged);
    // A change is a position, a length to remove and the text to insert. Removing 6 characters at
    // 5 takes out " there" and gives "Hello, you"; the next change then inserts "Oh. " in front.
    s.editSoon(TextChange{5, 6, ", you"});
    s.editSoon(TextChange{0, 0, "Oh. "});
    EXPECT_TRUE(s.isTextPending());
    // The second change joins the one already pending, so the flag is signalled once and not per
    // change.
    EXPECT_EQ(pending.count, 1);
    EXPECT_EQ(s.script().text(), "Hello there") << "the changes wait";
    ASSERT_TRUE(waitUntil([&] { return !s.isTextPending(); }, std::chrono::seconds(2)));
    EXPECT_EQ(s.script().text(), "Oh. Hello, you");
    EXPECT_EQ(s.fullText(), "Oh. Hello, you");

    // On a waiting whole text, and made at once by what acts on the script.
    s.loadSoon(words(3));
    // Replaces the first four characters of the waiting "word0 word1 word2", giving "first0 word1
    // word2". The seek below makes both the load and the change happen at once.
    s.editSoon(TextChange{0, 4, "first"});
    s.seek(1);
    EXPECT_EQ(s.script().text(), "first0 word1 word2");
    // A whole text handed later replaces waiting changes.
    s.editSoon(TextChange{0, 0, "dropped "});
    s.loadSoon(words(2));
    s.settle();
    EXPECT_EQ(s.script().text(), words(2));

    // A long text's parse in flight gives way to the changes made in it.
    const std::string longer = words(int(CuelineSession::loadedAtOnceLimit / 7));
    s.loadInBackground(longer);
    // The position is the end of the text still being parsed, not of the short script loaded at
    // this point.
    s.editSoon(TextChange{longer.size(), 0, " end"});
    ASSERT_TRUE(waitUntil([&] { return !s.isTextPending(); }, std::chrono::seconds(20)));
    // Lets the superseded parse finish and its result be delivered before the last check, so that
    // a stale result replacing the edited text would be caught.
    QThreadPool::globalInstance()->waitForDone();
    runEventsFor(3 * CuelineSession::settleDelay);
    EXPECT_EQ(s.fullText(), longer + " end");
}

TEST_F(SessionFixture, ALongTextIsParsedOnAWorkerAndTheNewestLoadWins) {
    auto& s = make("Hello there");
    Emissions scripts(s, &CuelineSession::scriptChanged);
    // A word with its space takes 6 characters up to word9, 7 up to word99 and 8 or more after
    // that. Dividing by 7 therefore passes the limit once there are enough long words, which the
    // assertion below confirms.
    const int count = int(CuelineSession::loadedAtOnceLimit / 7);
    const std::string longer = words(count);
    ASSERT_GT(longer.size(), CuelineSession::loadedAtOnceLimit);

    // Soon: after the pause, from the worker, once.
    s.loadSoon(longer);
    ASSERT_TRUE(waitUntil([&] { return scripts.count > 0; }, std::chrono::seconds(20)));
    EXPECT_EQ(s.script().tokens().size(), std::size_t(count));
    EXPECT_EQ(s.cursor(), -1);
    runEventsFor(3 * CuelineSession::settleDelay);
    EXPECT_EQ(scripts.count, 1);

    // A parse in flight is dropped for whatever loads next, and a waiting text is loaded at once
    // by what acts on the script.
    const struct {
        const char* name;
        std::function<void(CuelineSession&)> next;
        // The text expected in the end: the replacement for `load` and `loadSoon`, but the long
        // text itself for `settle` and `seek`, which finish the load in place of dropping it.
        std::string loaded;
    } cases[] = {
        {"load", [](CuelineSession& x) { x.load(words(3)); }, words(3)},
        {"loadSoon", [](CuelineSession& x) { x.loadSoon(words(4)); }, words(4)},
        {"settle", [](CuelineSession& x) { x.settle(); }, words(count + 1)},
        {"seek", [](CuelineSession& x) { x.seek(2); }, words(count + 1)},
    };
    for (const auto& c : cases) {
        // Starts each case from a known one-word script, so the check made during the parse can
        // tell the old text from the new.
        s.load(words(1));
        s.loadInBackground(words(count + 1));
        EXPECT_EQ(s.script().text(), words(1)) << c.name << ": the parse runs meanwhile";
        c.next(s);
        // The worker has to finish before events are run: a late result could be queued for this
        // thread, and pumping events first might miss it.
        QThreadPool::globalInstance()->waitForDone();
        runEventsFor(3 * CuelineSession::settleDelay);
        EXPECT_EQ(s.script().text(), c.loaded) << c.name;
    }

    // Short texts load at once.
    s.loadInBackground(words(5));
    // Checked without running events, so the load must have happened inside the call.
    EXPECT_EQ(s.script().text(), words(5));
}

// Runs of white space count as one separator, and leading or trailing ones yield no empty words.
TEST(TranscriptTail, KeepsTheLastWordsSplitAtAnyWhiteSpace) {
    const TranscriptTail tail{12};
    using Words = std::vector<std::string>;
    EXPECT_EQ(tail.words("  good   evening\r\n\teveryone \u2028"), (Words{"good", "evening", "everyone"}));
    EXPECT_EQ(tail.words("a\u00a0b"), (Words{"a", "b"})) << "a no-break space is white space";
    EXPECT_EQ(tail.words(""), Words{});
    EXPECT_EQ(tail.words(" \n "), Words{});
    std::string twenty;
    Words lastTwelve;
    for (int i = 0; i < 20; ++i) {
        twenty += "w" + std::to_string(i) + " ";
        // Of w0 to w19, the last 12 begin at 20 - 12 = 8.
        if (i >= 8) lastTwelve.push_back("w" + std::to_string(i));
    }
    EXPECT_EQ(tail.words(twenty), lastTwelve);
    EXPECT_EQ(TranscriptTail{0}.words("a b"), Words{});
}

}  // namespace
}  // namespace quillaro
