/*
 * Checks the small values that describe a take to the reader: controller status, countdown, take
 * bar, reading progress and reading time. Each is computed from its inputs alone, so the tests are
 * mostly tables of inputs beside the expected state, label or size. Time is also an input, given
 * as seconds or as a date built from a fixed start, and nothing waits on a real clock.
 */
#include "quillaro/core/ControllerStatus.h"
#include "quillaro/core/Countdown.h"
#include "quillaro/core/ReadingProgress.h"
#include "quillaro/core/ReadingTime.h"
#include "quillaro/core/Script.h"
#include "quillaro/core/TakeBar.h"

#include <chrono>

#include <gtest/gtest.h>

using namespace quillaro;
using Step = ControllerStatus::TakeStep;
using Tone = ControllerStatus::Tone;

TEST(ControllerStatus, FromTheTakeStep) {
    struct Case {
        Step take;
        bool reading;
        std::optional<int> seconds;
        ControllerStatus::Value status;
        const char* label;
        Tone tone;
        bool stepsBack;
    };
    // The take step decides first; the reading flag matters only when idle, where it separates
    // Practising from Ready. Seconds are used only while running: the 12 on the idle case is
    // ignored, and a missing value counts as 0.
    const Case cases[] = {
        {{Step::CountingDown{3}}, false, std::nullopt, ControllerStatus::CountingDown{3}, "Recording in 3", Tone::recording, true},
        {{Step::Idle{}}, false, 12, ControllerStatus::Ready{}, "Ready", Tone::neutral, false},
        {{Step::Idle{}}, true, std::nullopt, ControllerStatus::Practising{}, "Practising", Tone::practising, true},
        {{Step::Preparing{}}, true, std::nullopt, ControllerStatus::Preparing{}, "Getting speech ready", Tone::waiting, true},
        {{Step::Running{}}, true, std::nullopt, ControllerStatus::Recording{0}, "Recording \u00B7 00:00", Tone::recording, true},
        {{Step::Running{}}, false, 65, ControllerStatus::Recording{65}, "Recording \u00B7 01:05", Tone::recording, true},
    };
    for (const auto& c : cases) {
        const ControllerStatus status(c.take, c.reading, c.seconds);
        EXPECT_EQ(status, ControllerStatus(c.status)) << c.label;
        EXPECT_EQ(status.label(), c.label);
        EXPECT_EQ(status.tone(), c.tone) << c.label;
        EXPECT_EQ(status.stepsBack(), c.stepsBack) << c.label;
    }
}

TEST(ControllerStatus, Clock) {
    // Minutes do not roll over into hours, so 6000 seconds read 100:00, and negative times clamp
    // to zero.
    const std::pair<int, const char*> cases[] = {{0, "00:00"},  {59, "00:59"},  {65, "01:05"},     {3599, "59:59"},
                                                 {3600, "60:00"}, {6000, "100:00"}, {-4, "00:00"}};
    for (auto [seconds, text] : cases) EXPECT_EQ(ControllerStatus::clock(seconds), text) << seconds;
}

TEST(Countdown, RemainingFinishedAndProgress) {
    const Date start = json::dateFromSeconds1970(1.7e9);
    // Converts fractional seconds to the clock's own duration, since a floating-point duration
    // does not convert to it implicitly.
    auto at = [&](double s) { return start + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(s)); };
    const Countdown countdown(Countdown::standard, start);
    EXPECT_EQ(countdown.duration(), 5.0);
    // A second that has begun still counts in full: at 4.5 s half a second is left and 1 is shown,
    // and 0 appears only at 5.0. Times before the start clamp to the full 5.
    const std::pair<double, int> remaining[] = {{-2, 5}, {0, 5}, {0.999, 5}, {1.0, 4}, {4.5, 1}, {5.0, 0}, {60, 0}};
    for (auto [t, left] : remaining) EXPECT_EQ(countdown.remaining(at(t)), left) << t;
    EXPECT_FALSE(countdown.isFinished(at(4.99)));
    EXPECT_TRUE(countdown.isFinished(at(5.0)));
    EXPECT_DOUBLE_EQ(countdown.progress(at(-1)), 0);
    EXPECT_DOUBLE_EQ(countdown.progress(at(2.5)), 0.5);
    EXPECT_DOUBLE_EQ(countdown.progress(at(9)), 1);

    const Countdown none(-3, start);
    EXPECT_EQ(none.seconds, 0);
    EXPECT_TRUE(none.isFinished(start));
    // A zero-length countdown reports full progress even before its start, where dividing elapsed
    // time by duration would have no usable result.
    EXPECT_DOUBLE_EQ(none.progress(at(-1)), 1);
}

TEST(TakeBar, ModeFromInputs) {
    struct Case {
        TakeBarInputs inputs;
        TakeBarMode mode;
    };
    // The cases fix the precedence: recording beats a countdown number that is still set, a
    // countdown beats preparing, and preparing beats practising. Preparing follows from either the
    // first or the fourth flag. Default inputs give Rest.
    const Case cases[] = {
        {{false, 3, true, false, false}, {TakeBarMode::Recording{}}},
        {{true, 3, false, false, true}, {TakeBarMode::CountingDown{3}}},
        {{true, std::nullopt, false, false, true}, {TakeBarMode::Preparing{}}},
        {{false, std::nullopt, false, true, false}, {TakeBarMode::Preparing{}}},
        {{false, std::nullopt, false, false, true}, {TakeBarMode::Practising{}}},
        {{}, {TakeBarMode::Rest{}}},
    };
    for (const auto& c : cases) EXPECT_EQ(TakeBarMode::resolve(c.inputs), c.mode);
    EXPECT_FALSE(TakeBarMode{TakeBarMode::Rest{}}.isActive());
    // A countdown at 0 is still active; only the kind of mode matters, not its number.
    EXPECT_TRUE(TakeBarMode{TakeBarMode::CountingDown{0}}.isActive());
    EXPECT_TRUE(TakeBarMode{TakeBarMode::Practising{}}.isActive());
}

TEST(TakeBar, LayoutFitsTheWidth) {
    using D = TakeBarLayout::Density;
    struct Case {
        TakeBarMode mode;
        double available;
        TakeBarLayout layout;
    };
    const TakeBarMode rest{TakeBarMode::Rest{}}, recording{TakeBarMode::Recording{}},
        countdown{TakeBarMode::CountingDown{4}}, practising{TakeBarMode::Practising{}}, preparing{TakeBarMode::Preparing{}};
    // A layout fits when its width plus 32 is within the available space: rest needs 448 + 32 =
    // 480 for full and 404 + 32 = 436 for compact. Minimal is the last resort and is returned even
    // where it does not fit, as with 10 or 0.
    const Case cases[] = {
        {rest, 480, {D::full, 448}},         {rest, 479.9, {D::compact, 404}}, {rest, 436, {D::compact, 404}},
        {rest, 435, {D::minimal, 262}},      {rest, 10, {D::minimal, 262}},    {recording, 680, {D::full, 648}},
        {recording, 552, {D::compact, 520}}, {recording, 551, {D::minimal, 380}}, {countdown, 300, {D::full, 268}},
        {countdown, 299, {D::minimal, 268}}, {practising, 504, {D::compact, 472}}, {preparing, 0, {D::minimal, 268}},
    };
    for (const auto& c : cases) EXPECT_EQ(TakeBarLayout::fitting(c.mode, c.available), c.layout) << c.available;
    EXPECT_LT(D::minimal, D::compact);
    EXPECT_LT(D::compact, D::full);
}

TEST(ReadingProgress, PositionInLinesAndParagraphs) {
    const Script oneLine("w0 w1 w2 w3 w4 w5 w6 w7 w8 w9");
    const ReadingProgress fifth(oneLine, 4, {});
    EXPECT_EQ(fifth.line, 1);
    EXPECT_EQ(fifth.lineCount, 1);
    // The word at the index counts as read, so index 4 of ten words gives 5 / 10.
    EXPECT_DOUBLE_EQ(fifth.fraction, 0.5);
    EXPECT_EQ(fifth.label(), "Paragraph 1 \u00B7 Line 1 of 1");

    // Text lines: "a b", "c", "d e f", "g"; paragraphs of the unwrapped layout: [a b, c], [d e f, g].
    const Script script("a b\nc\n\nd e f\ng");
    // Index -1 stands for nothing read yet: the fraction is 0, but the position is still the first
    // line.
    const ReadingProgress start(script, -1, {});
    EXPECT_EQ(start.line, 1);
    EXPECT_EQ(start.lineCount, 4);
    EXPECT_DOUBLE_EQ(start.fraction, 0);
    EXPECT_EQ(start.label(), "Paragraph 1 \u00B7 Line 1 of 2");

    const ReadingProgress inD(script, 4, {});  // the word "e"
    EXPECT_EQ(inD.line, 3);
    EXPECT_DOUBLE_EQ(inD.fraction, 5.0 / 7.0);
    EXPECT_EQ(inD.paragraph, 2);
    EXPECT_EQ(inD.paragraphLine, 1);
    EXPECT_EQ(inD.label(), "Paragraph 2 \u00B7 Line 1 of 2");

    // Given lines are used as they are: each word on a line of its own.
    std::vector<PromptLine> wrapped;
    for (int w = 0; w < 3; ++w) wrapped.push_back({"x", {w, w + 1}, {w, w + 1}, 0, std::nullopt});
    const ReadingProgress given(script, 2, wrapped);
    EXPECT_EQ(given.paragraphLine, 3);
    EXPECT_EQ(given.paragraphLineCount, 3);
    // Only the paragraph figures come from the given lines. The line number still follows the
    // text's own breaks, and "c" is on the second text line.
    EXPECT_EQ(given.line, 2);

    // Past the end, or no words at all.
    const ReadingProgress beyond(script, 99, {});
    // An index past the end falls back to the start with fraction 0, not to the last line.
    EXPECT_EQ(beyond.line, 1);
    EXPECT_DOUBLE_EQ(beyond.fraction, 0);
    EXPECT_EQ(beyond.paragraph, 1);
    const ReadingProgress empty(Script("# Only\n"), 0, {});
    // A script with only a heading has no words to progress through, so it must equal the result
    // for empty text.
    EXPECT_EQ(empty, (ReadingProgress{Script(""), 0, {}}));
    EXPECT_EQ(empty.label(), "Paragraph 1 \u00B7 Line 1 of 1");
}

TEST(ReadingTime, Summary) {
    // The pace is 150 words a minute, rounded to the nearest minute with halves going up: 224 /
    // 150 is about 1.49 and gives one minute, 225 / 150 is 1.5 and gives two. Below 150 words the
    // text says "under a minute" without rounding.
    const std::pair<int, const char*> cases[] = {
        {0, "Empty"},
        {-3, "Empty"},
        {1, "1 word \u00B7 under a minute aloud"},
        {149, "149 words \u00B7 under a minute aloud"},
        {150, "150 words \u00B7 about a minute aloud"},
        {224, "224 words \u00B7 about a minute aloud"},
        {225, "225 words \u00B7 about 2 minutes aloud"},
        {3000, "3000 words \u00B7 about 20 minutes aloud"},
    };
    for (auto [words, text] : cases) EXPECT_EQ(ReadingTime::summary(words), text) << words;
}
