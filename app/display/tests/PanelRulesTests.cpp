// The controller panel's rules as tables: status, the saved take, palettes, the dot, the transport
// row, the chapter switch, the readouts and the panel's screen and origin.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quillaro/core/LineBreaker.h"
#include "quillaro/core/Script.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/PanelPlacement.h"
#include "quillaro/display/PanelScreen.h"
#include "quillaro/display/PanelRules.h"
#include "quillaro/display/SettingsReadouts.h"
#include "quillaro/kit/AppPalette.h"
#include "support/FakeDisplaySystem.h"

using namespace quillaro;
using namespace quillaro::PanelRules;

namespace {

using Status = ControllerStatus;
// A fixed instant, so that the tables do not depend on the wall clock.
const Date start = json::dateFromSeconds1970(1.7e9);
// The cast turns seconds with a fraction, such as 65.9, into Date's own duration type, so that the
// sum is a Date again.
Date after(double seconds) { return start + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds)); }

std::string text(const QString& s) { return s.toStdString(); }
// Wraps one alternative, so that table rows can name it without spelling out the outer type.
Status S(Status::Value value) { return Status(value); }

}  // namespace

TEST(PanelRules, TheStatusComesFromTheTakeAndTheSessionAndAFailedTakeCountsAsIdle) {
    struct Case {
        TakePhase take;
        CuelineSessionPhase session;
        std::optional<Date> startedAt;
        double now;
        Status status;
    };
    // A take that is preparing, counting down or running decides the status, even over an idle
    // session. An idle or failed one leaves it to the session, where Running gives Practising and
    // Loading or Failed gives Ready. Seconds are cut, not rounded: 65.9 gives 65, and a running
    // take with no start date gives 0.
    const std::vector<Case> cases{
        {take_phase::Idle{}, session_phase::Ready{}, std::nullopt, 0, S(Status::Ready{})},
        {take_phase::Idle{}, session_phase::Running{}, std::nullopt, 0, S(Status::Practising{})},
        {take_phase::Failed{"no camera"}, session_phase::Running{}, std::nullopt, 0, S(Status::Practising{})},
        {take_phase::Failed{"no camera"}, session_phase::Loading{}, std::nullopt, 0, S(Status::Ready{})},
        {take_phase::Idle{}, session_phase::Failed{"no model"}, std::nullopt, 0, S(Status::Ready{})},
        {take_phase::Preparing{}, session_phase::Running{}, std::nullopt, 0, S(Status::Preparing{})},
        {take_phase::CountingDown{4}, session_phase::Running{}, std::nullopt, 0, S(Status::CountingDown{4})},
        {take_phase::Running{}, session_phase::Running{}, start, 65.9, S(Status::Recording{65})},  // truncated
        {take_phase::Running{}, session_phase::Running{}, std::nullopt, 65.9, S(Status::Recording{0})},
        {take_phase::Running{}, session_phase::Idle{}, start, 0.4, S(Status::Recording{0})},
    };
    for (const auto& c : cases) EXPECT_EQ(status(c.take, c.session, c.startedAt, after(c.now)), c.status) << c.now;
    // 65 s are shown as one minute and five seconds, both with two digits.
    EXPECT_EQ(status(take_phase::Running{}, session_phase::Running{}, start, after(65)).label(), "Recording · 01:05");
}

TEST(PanelRules, TheCardDimsWhileAnythingButReadyUnlessThePointerIsOverIt) {
    for (const auto& s : {Status(S(Status::Practising{})), Status(S(Status::Preparing{})), Status(S(Status::CountingDown{3})),
                          Status(S(Status::Recording{9}))}) {
        EXPECT_TRUE(dims(s, false));
        EXPECT_FALSE(dims(s, true));
    }
    EXPECT_FALSE(dims(S(Status::Ready{}), false));
    // The two ends of the dimming: all four values are lower at 1 than at 0.
    EXPECT_EQ(CardLook::at(0), (CardLook{0.45, 24, 1.0, 1.0}));
    EXPECT_EQ(CardLook::at(1), (CardLook{0.2, 10, 0.72, 0.4}));
}

TEST(PanelRules, TheSavedTakeIsTheOneJustRecordedUntilAnotherTakeBegins) {
    const std::filesystem::path old = "/takes/old.mov", last = "/takes/last.mov";
    struct Case {
        TakePhase before, after;
        std::optional<std::filesystem::path> shown, lastSaved, result;
    };
    // Only the step from Running to Idle takes lastSaved, and it does so even when that is empty,
    // so an old file is not passed off as the new one. Other ways into Idle keep what was shown,
    // while Preparing or a failure of the running take clears it.
    const std::vector<Case> cases{
        {take_phase::Running{}, take_phase::Idle{}, old, last, last},                  // a take just finished
        {take_phase::Running{}, take_phase::Idle{}, old, std::nullopt, std::nullopt},  // without a file
        {take_phase::CountingDown{2}, take_phase::Idle{}, old, last, old},             // a cancel keeps it
        {take_phase::Failed{"x"}, take_phase::Idle{}, old, last, old},
        {take_phase::Idle{}, take_phase::Preparing{}, old, last, std::nullopt},  // a new take begins
        {take_phase::Running{}, take_phase::Failed{"disk full"}, old, last, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(savedTake(c.before, c.after, c.shown, c.lastSaved), c.result);
    // The row needs both a file and the Ready status.
    EXPECT_TRUE(showsSavedRow(old, S(Status::Ready{})));
    EXPECT_FALSE(showsSavedRow(old, S(Status::Practising{})));
    EXPECT_FALSE(showsSavedRow(std::nullopt, S(Status::Ready{})));
}

TEST(PanelRules, EveryThemeHasItsNineColours) {
    // HexRgb leaves the alpha out, so the loop compares that separately.
    const auto hex = [](const QColor& c) { return c.name(QColor::HexRgb).toUpper().toStdString(); };
    struct Case {
        CuelineTheme theme;
        std::vector<std::pair<std::string, double>> colours;  // in field order
    };
    const std::vector<Case> cases{
        {CuelineTheme::classic,
         {{"#26262A", 0.92}, {"#F2F2F4", 1}, {"#8E8E95", 1}, {"#FFFFFF", 0.08}, {"#FFFFFF", 0.16}, {"#FFFFFF", 0.10},
          {"#F2F2F4", 1}, {"#111111", 1}, {"#4CD37A", 1}}},
        {CuelineTheme::paper,
         {{"#FFFFFF", 0.94}, {"#26241F", 1}, {"#7D7970", 1}, {"#000000", 0.05}, {"#000000", 0.12}, {"#000000", 0.08},
          {"#26241F", 1}, {"#FFFFFF", 1}, {"#2F9E55", 1}}},
        {CuelineTheme::amber,
         {{"#2C1E0A", 0.93}, {"#FFE3B0", 1}, {"#A8864F", 1}, {"#FFC878", 0.10}, {"#FFC878", 0.20}, {"#FFC878", 0.14},
          {"#FFDB99", 1}, {"#1A1000", 1}, {"#8FD694", 1}}},
    };
    for (const auto& c : cases) {
        const PanelPalette p(c.theme);
        // This order must match the rows of the table, as the two are compared by index; a field
        // added here needs a tenth pair in every row.
        const std::vector<QColor> fields{p.background, p.text,  p.secondaryText, p.fill, p.strongFill,
                                         p.hairline,   p.stop,  p.stopText,      p.ready};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(hex(fields[i]), c.colours[i].first) << rawValue(c.theme) << " " << i;
            // An alpha kept in steps of 1/255 can be off by half a step, about 0.002: 0.92 becomes
            // 235/255, or 0.9216. The tolerance lets that through.
            EXPECT_NEAR(fields[i].alphaF(), c.colours[i].second, 0.003) << rawValue(c.theme) << " " << i;
        }
    }
}

TEST(PanelRules, TheDotTakesItsToneAndOnlyRecordingPulses) {
    const PanelPalette paper(CuelineTheme::paper);
    struct Case {
        Status status;
        QColor colour;
        bool pulses;
    };
    // Ready and Practising take their colour from the theme, while the yellow and the red are
    // fixed. Counting down shares Recording's red and its pulse.
    for (const auto& c : {Case{S(Status::Ready{}), paper.secondaryText, false}, Case{S(Status::Preparing{}), QColor(0xFE, 0xBC, 0x2E), false},
                          Case{S(Status::Practising{}), paper.ready, false}, Case{S(Status::CountingDown{5}), QColor(0xFF, 0x3B, 0x30), true},
                          Case{S(Status::Recording{1}), QColor(0xFF, 0x3B, 0x30), true}}) {
        EXPECT_EQ(dot(c.status.tone(), paper), (DotLook{c.colour, c.pulses})) << c.status.label();
    }
    // A breath of 1.2 s: full, 0.3 at its half, full again.
    EXPECT_DOUBLE_EQ(pulseOpacity(0), 1);
    // The argument is the share of the breath gone by, not seconds: 0.5 stands for 0.6 s. At a
    // quarter and at three quarters the opacity is midway between 1 and 0.3, which is 0.65.
    EXPECT_NEAR(pulseOpacity(0.5), 0.3, 1e-12);
    EXPECT_NEAR(pulseOpacity(0.25), 0.65, 1e-12);
    EXPECT_NEAR(pulseOpacity(0.75), 0.65, 1e-12);
    EXPECT_NEAR(pulseOpacity(1.0), 1, 1e-12);
}

TEST(PanelRules, TheTransportRowAndStopFollowTheStatusAndThePhase) {
    using C = PanelControl;
    struct Case {
        Status status;
        std::vector<C> controls;
        std::string stop;
    };
    // Ready has no stop control, yet stopTitle still answers for it with the plain title. The
    // other statuses trade record and practice for stop and backToTop, and differ at most in the
    // title.
    for (const auto& c : {Case{S(Status::Ready{}), {C::record, C::practice, C::options}, "Stop"},
                          Case{S(Status::CountingDown{3}), {C::stop, C::backToTop, C::options}, "Cancel"},
                          Case{S(Status::Recording{12}), {C::stop, C::backToTop, C::options}, "Stop & save"},
                          Case{S(Status::Preparing{}), {C::stop, C::backToTop, C::options}, "Stop"},
                          Case{S(Status::Practising{}), {C::stop, C::backToTop, C::options}, "Stop"}}) {
        EXPECT_EQ(controls(c.status), c.controls) << c.status.label();
        EXPECT_EQ(text(stopTitle(c.status)), c.stop) << c.status.label();
    }
    struct Effect {
        TakePhase take;
        StopEffect effect;
    };
    // The same split shows in PanelActions::stop: a take under way is toggled, and with an idle or
    // failed one the session is stopped. On failure index() prints the position of the phase in
    // its variant.
    for (const auto& [take, effect] : {Effect{take_phase::Running{}, StopEffect::toggleTake},
                                       Effect{take_phase::CountingDown{2}, StopEffect::toggleTake},
                                       Effect{take_phase::Preparing{}, StopEffect::toggleTake},
                                       Effect{take_phase::Idle{}, StopEffect::stopSession},
                                       Effect{take_phase::Failed{"x"}, StopEffect::stopSession}})
        EXPECT_EQ(stopEffect(take), effect) << take.index();
}

TEST(PanelRules, TheChapterSwitchEndsAtTheFirstAndLastChapters) {
    const std::vector<std::string> titles{"Opening", "Middle", "Third", "Fourth", "Closing"};
    struct Case {
        ChapterFocus focus;
        std::string heading;
        SwitchTarget previous, next;
    };
    // What both ends of the script give: no index, so there is nothing to switch to, and an empty
    // last text.
    const auto none = SwitchTarget{std::nullopt, QStringLiteral("None"), QString()};
    // Builds the expected target from the titles: to(1) is Middle, with "Save this take and record
    // Middle".
    const auto to = [&](int i) {
        const QString title = QString::fromStdString(titles[std::size_t(i)]);
        return SwitchTarget{i, title, QStringLiteral("Save this take and record ") + title};
    };
    // The index counts from 0 and the heading from 1, so index 2 of five reads CHAPTER 3 OF 5. A
    // lone chapter is first and last at once and has neither neighbour.
    for (const auto& c : {Case{{0, titles, 0}, "CHAPTER 1 OF 5", none, to(1)},
                          Case{{2, titles, 40}, "CHAPTER 3 OF 5", to(1), to(3)},
                          Case{{4, titles, 90}, "CHAPTER 5 OF 5", to(3), none},
                          Case{{0, {"Only"}, 0}, "CHAPTER 1 OF 1", none, none}}) {
        EXPECT_EQ(text(DisplayTexts::chapterOf(c.focus.index + 1, c.focus.count())), c.heading);
        EXPECT_EQ(previous(c.focus), c.previous) << c.heading;
        EXPECT_EQ(next(c.focus), c.next) << c.heading;
    }
    // Both are needed, a running take and a focused chapter.
    EXPECT_TRUE(showsChapterSwitch(take_phase::Running{}, ChapterFocus{1, titles, 0}));
    EXPECT_FALSE(showsChapterSwitch(take_phase::Running{}, std::nullopt));
    EXPECT_FALSE(showsChapterSwitch(take_phase::Idle{}, ChapterFocus{1, titles, 0}));
}

TEST(PanelRules, ReadoutsOfThePanelAndThePaneClampBeforeMakingWholeNumbers) {
    namespace R = SettingsReadouts;
    // Converting a double to an int is undefined in C++ when it is NaN or out of the int's range,
    // so the clamp has to come before the conversion.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        QString shown;
        const char* readout;
    };
    // The bounds seen here are 24 to 160 for the size, up to 240 for margins, up to 2.40 for
    // spacing and 10% to 80% for the eye line; NaN ends at the lower one. The panel truncates and
    // the pane rounds, so 0.579 reads 57% in one and 58% in the other. In doubles 0.58 * 100 falls
    // just below 58, so a bare truncation would read 57.
    for (const auto& c : {
             Case{"default size", R::points(60, R::fontSize), "60 pt"},
             Case{"size off the grid", R::points(61.7, R::fontSize), "61 pt"},
             Case{"size at the bounds", R::points(24, R::fontSize), "24 pt"},
             Case{"size too big", R::points(1e300, R::fontSize), "160 pt"},
             Case{"size too small", R::points(-1e300, R::fontSize), "24 pt"},
             Case{"size infinite", R::points(inf, R::fontSize), "160 pt"},
             Case{"size not a number", R::points(nan, R::fontSize), "24 pt"},
             Case{"default spacing", R::spacing(1.4), "1.40×"},
             Case{"spacing at the bounds", R::spacing(1.0), "1.00×"},
             Case{"spacing too wide", R::spacing(7), "2.40×"},
             Case{"default margins", R::points(64, R::margin), "64 pt"},
             Case{"margins too wide", R::points(1e300, R::margin), "240 pt"},
             Case{"margins at zero", R::points(0, R::margin), "0 pt"},
             Case{"panel eye line", R::eyeLineTruncated(0.4), "40% from top"},
             Case{"panel eye line, a hair short of 58", R::eyeLineTruncated(0.58), "58% from top"},
             Case{"panel eye line truncated", R::eyeLineTruncated(0.579), "57% from top"},
             Case{"panel eye line bounds", R::eyeLineTruncated(0.1), "10% from top"},
             Case{"panel eye line beyond", R::eyeLineTruncated(1e300), "80% from top"},
             Case{"pane eye line", R::eyeLineRounded(0.4), "40% from top"},
             Case{"pane eye line rounded", R::eyeLineRounded(0.579), "58% from top"},
             Case{"pane eye line 0.58", R::eyeLineRounded(0.58), "58% from top"},
             Case{"pane eye line not a number", R::eyeLineRounded(nan), "10% from top"},
         })
        EXPECT_EQ(text(c.shown), c.readout) << c.what;
    EXPECT_EQ(R::shown(1e300, R::fontSize), 160);
    EXPECT_EQ(R::shown(nan, R::eyeLine), 0.1);
    EXPECT_EQ(text(percentRead(0.426)), "42 percent read");
    // In doubles 0.29 * 100 also falls just below its whole number and must not read 28, while
    // 0.426 is truly cut, to 42.
    EXPECT_EQ(text(percentRead(0.29)), "29 percent read");
    EXPECT_EQ(text(percentRead(nan)), "0 percent read");
}

TEST(PanelRules, TheHintShrinksToFitButNotBelowEightyPercent) {
    EXPECT_DOUBLE_EQ(fittedSize(11.5, 300, 304), 11.5);
    // The size shrinks by the available over the needed width: 304 / 320 is 0.95, so 11.5 becomes
    // 10.925. For a width of 1000 the ratio would be 0.304, and the floor of 0.8 holds the size at
    // 9.2.
    EXPECT_DOUBLE_EQ(fittedSize(11.5, 320, 304), 11.5 * 304 / 320);
    EXPECT_DOUBLE_EQ(fittedSize(11.5, 1000, 304), 11.5 * 0.8);
}

TEST(PanelRules, OneEvaluationOfTheCardFromTheStores) {
    const Script script("# One\nGood evening and welcome.\n\n# Two\nThank you all for coming.\n");
    // A made-up measure of 10 per byte keeps the line breaks independent of the installed fonts.
    const auto lines = LineBreaker(400, [](const std::string& s) { return 10.0 * double(s.size()); }).lines(script);
    const TakePhase take = take_phase::Running{};
    const std::optional<Date> started = start;
    const CuelineSessionPhase session = session_phase::Running{};
    const std::optional<ChapterFocus> none, focus = ChapterFocus{1, {"One", "Two"}, 30};
    // Every input but the focus is held fixed, so what differs between the two results comes from
    // the focus.
    const auto evaluate = [&](const std::optional<ChapterFocus>& f) {
        return PanelCard::evaluate({.take = take, .startedAt = started, .session = session, .script = script,
                                    .cursor = 3, .lines = lines, .focus = f, .theme = CuelineTheme::amber,
                                    .now = after(7.5), .hovering = false, .barWidth = 304});
    };
    const auto whole = evaluate(none);
    // The 7.5 s since the start are cut to 7.
    EXPECT_EQ(whole.status, Status(S(Status::Recording{7})));
    EXPECT_EQ(whole.palette, PanelPalette(CuelineTheme::amber));
    EXPECT_TRUE(whole.dims);
    EXPECT_FALSE(whole.chapterSwitch);
    ASSERT_TRUE(whole.chapters);
    EXPECT_EQ(whole.chapters->size(), 2u);
    ASSERT_EQ(whole.barWidths.size(), 2u);
    // The two bars fill 301 of the 304 given, so 3 are kept free of them.
    EXPECT_NEAR(whole.barWidths[0] + whole.barWidths[1], 301, 1e-9);
    EXPECT_EQ(whole.tokenCount, int(script.tokens().size()));

    // The switch takes the place of the chapters: with a focus the card has the one and not the
    // other, and without a focus the reverse.
    const auto focused = evaluate(focus);
    EXPECT_FALSE(focused.chapters) << "a focused reading hands the progress row no chapters";
    EXPECT_TRUE(focused.barWidths.empty());
    EXPECT_TRUE(focused.chapterSwitch);
}

TEST(PanelPlacement, TheScreenBesideTheCueDisplay) {
    using test::FakeScreen, test::fakeScreen;
    // The third argument is the left edge. The screens stand side by side without gaps, as 1440 +
    // 1920 = 3360.
    const auto builtin = fakeScreen(1, "eDP-1", 0, 1440, 900, true);
    const auto external = fakeScreen(2, "HDMI-1", 1440, 1920, 1080);
    const auto third = fakeScreen(3, "DP-2", 3360, 1280, 1024);
    const auto on = [](const FakeScreen& s) { return DisplayScreen{s.target.id, s.frame, s.visibleFrame}; };
    struct Case {
        const char* what;
        std::uint32_t cue;
        std::optional<std::uint32_t> main;
        std::vector<FakeScreen> screens;
        std::optional<std::pair<DisplayScreen, bool>> choice;  // the screen, and whether it is the cue's
    };
    // The main window's screen is chosen unless it carries the cue display or is gone; then
    // another screen is taken, as for id 7, which no screen has. The cue's own screen is the
    // choice only when there is no other, and without screens there is no choice.
    const std::vector<Case> cases{
        {"one screen, a window of its own", 1, 1, {builtin}, std::pair(on(builtin), true)},
        {"one external screen covered", 2, std::nullopt, {external}, std::pair(on(external), true)},
        {"cue external, the main window built in", 2, 1, {builtin, external}, std::pair(on(builtin), false)},
        {"cue on the main window's screen", 1, 1, {builtin, external}, std::pair(on(external), false)},
        {"the main window's screen gone", 2, 7, {builtin, external, third}, std::pair(on(builtin), false)},
        {"the main window on a third screen", 2, 3, {builtin, external, third}, std::pair(on(third), false)},
        {"no screen carries the cue display", 9, std::nullopt, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        test::FakeDisplaySystem system(c.screens);
        system.main = c.main;
        const auto chosen = PanelScreen::beside(system, c.cue);
        // Ends the test before an absent choice is read; when both are empty the row is done.
        ASSERT_EQ(chosen.has_value(), c.choice.has_value()) << c.what;
        if (!chosen) continue;
        EXPECT_EQ(chosen->screen, c.choice->first) << c.what;
        EXPECT_EQ(chosen->sharesCuelineScreen, c.choice->second) << c.what;
    }
}

TEST(PanelPlacement, ARememberedOriginIsJudgedByTheCardAndKeptWhollyInside) {
    const QRect visible(0, 25, 1440, 875);  // right edge 1440, bottom 900
    // The panel is thus 24 + 332 + 24 = 380 wide and 420 + 256 + 24 = 700 high, and its origin in
    // the corner is 1440 - 380 = 1060 and 900 - 700 = 200.
    const QRect card(24, 420, 332, 256);    // in the panel, 24 from its right and bottom
    struct Case {
        const char* what;
        std::optional<QPoint> remembered;
        QPoint origin;
    };
    // The card, not the panel, is tested against the frame and then pushed inside. At x 1415 its
    // left edge is 1439, still within, and it moves until its right edge fits: 1440 - 356 = 1084.
    // At 1420 the edge is 1444, so the corner is used instead. With y 400 the card's bottom is at
    // 1076, which gives 900 - 676 = 224. With y -600 the card spans -180 to 76, still meeting the
    // frame, which gives 25 - 420 = -395.
    const std::vector<Case> cases{
        {"nothing remembered: the corner", std::nullopt, {1060, 200}},
        {"the card inside", QPoint(300, 100), {300, 100}},
        {"the card meets the frame by one point", QPoint(1415, 100), {1084, 100}},
        {"the card below the bottom", QPoint(300, 400), {300, 224}},
        {"the card above the top", QPoint(300, -600), {300, -395}},
        {"only the transparent frame meets it", QPoint(1420, 100), {1060, 200}},
        {"wholly outside", QPoint(3000, 100), {1060, 200}},
    };
    for (const auto& c : cases) EXPECT_EQ(PanelPlacement::origin(visible, c.remembered, card), c.origin) << c.what;
}
