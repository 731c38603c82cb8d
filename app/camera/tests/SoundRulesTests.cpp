// The rules the sound views draw: the microphone's status, the picker's entries, the level's
// percent and the bars' heights, and what claps do.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quillaro/camera/AudioInputPicker.h"
#include "quillaro/camera/ClapControl.h"
#include "quillaro/camera/LevelBars.h"
#include "quillaro/camera/LevelMeterBar.h"
#include "quillaro/camera/MicrophoneStatusRow.h"

namespace quillaro {
namespace {

using Tint = MicrophoneStatus::Tint;

TEST(MicrophoneStatus, EachAuthorisationWithItsMarkTextRemedyAndHint) {
    // The caller's own words for granted access. Only the authorised rows depend on them: without
    // them the text falls back to "Microphone access granted".
    const std::optional<QString> granted = QStringLiteral("Quillaro can hear you");
    // The pairs of rows that differ only in canOpenSettings show that it decides whether there is
    // a button, and that it leaves symbol, tint and text alone. The hint belongs to denied access,
    // with or without a button; a system policy gets none.
    const struct {
        MicrophoneAccess access;
        std::optional<QString> grantedText;
        bool canOpenSettings;
        Symbol symbol;
        Tint tint;
        const char* text;
        std::optional<QString> button;
        bool hint;
    } cases[] = {
        {MicrophoneAccess::notDetermined, granted, true, Symbol("questionmark.circle"), Tint::secondary,
         "Quillaro needs the microphone to follow your voice", QStringLiteral("Allow Microphone Access"), false},
        {MicrophoneAccess::authorized, granted, true, Symbol("checkmark.circle.fill"), Tint::green,
         "Quillaro can hear you", std::nullopt, false},
        {MicrophoneAccess::authorized, std::nullopt, true, Symbol("checkmark.circle.fill"), Tint::green,
         "Microphone access granted", std::nullopt, false},
        {MicrophoneAccess::denied, granted, true, Symbol("exclamationmark.triangle.fill"), Tint::orange,
         "Microphone access is turned off for Quillaro", QStringLiteral("Open Sound Settings"), true},
        // A desktop without sound settings offers no button, only what to check.
        {MicrophoneAccess::denied, std::nullopt, false, Symbol("exclamationmark.triangle.fill"), Tint::orange,
         "Microphone access is turned off for Quillaro", std::nullopt, true},
        {MicrophoneAccess::restricted, granted, true, Symbol("exclamationmark.triangle.fill"), Tint::orange,
         "Microphone access is blocked by a system policy", QStringLiteral("Open Sound Settings"), false},
        {MicrophoneAccess::restricted, granted, false, Symbol("exclamationmark.triangle.fill"), Tint::orange,
         "Microphone access is blocked by a system policy", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.access)) + (c.canOpenSettings ? " with settings" : " without settings"));
        const auto status = MicrophoneStatus::of(c.access, c.grantedText, c.canOpenSettings);
        EXPECT_EQ(status.symbol, c.symbol);
        EXPECT_EQ(status.tint, c.tint);
        EXPECT_EQ(status.text, QString::fromUtf8(c.text));
        // The help is the shared summary of the access, even where the text is the caller's own.
        EXPECT_EQ(status.help, QString::fromStdString(summary(c.access, CaptureKind::microphone)));
        EXPECT_EQ(status.button, c.button);
        EXPECT_EQ(status.showsHint, c.hint);
    }
}

TEST(AudioInputPicker, SystemDefaultLeadsTheInputsInTheSessionsOrder) {
    // The default input stands second and the names are out of alphabetical order, so sorting the
    // list or pulling the default forward would fail the test.
    const std::vector<AudioInput> inputs{{"usb-b", "B", false}, {"builtin-a", "A", true}};
    // An entry without an identifier stands for no particular device. It remains even when there
    // are no inputs, as the empty list below shows, so the picker is never blank.
    EXPECT_EQ(inputEntries(inputs), (std::vector<InputEntry>{{QStringLiteral("System default"), std::nullopt},
                                                             {QStringLiteral("B"), "usb-b"},
                                                             {QStringLiteral("A (default)"), "builtin-a"}}));
    EXPECT_EQ(inputEntries({}), (std::vector<InputEntry>{{QStringLiteral("System default"), std::nullopt}}));
}

TEST(LevelMeterBar, PercentCutsTowardZeroAfterHoldingTheLevelToItsRange) {
    // NaN and the infinities have no int value, and converting them is undefined in C++, so the
    // level has to be brought into 0 to 1 before it is cut to a whole percent.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double level;
        int percent;
    } cases[] = {{0, 0}, {0.427, 42}, {0.5, 50}, {0.999, 99}, {1.0, 100}, {nan, 0}, {-0.2, 0}, {1.7, 100},
                 {infinity, 100}, {-infinity, 0}};
    // Cutting turns 42.7 into 42 and 99.9 into 99, so 100 shows only at the full level. NaN counts
    // as silence, while infinity is held to the top like any level above 1.
    for (const auto& c : cases) EXPECT_EQ(LevelMeterBar::percent(c.level), c.percent) << c.level;
    // The width follows the same range: half of 200 is 100, NaN gives 0, and a level of 3 is held
    // to 1 and so fills all 200.
    EXPECT_EQ(LevelMeterBar::fillWidth(0.5, 200), 100);
    EXPECT_EQ(LevelMeterBar::fillWidth(nan, 200), 0);
    EXPECT_EQ(LevelMeterBar::fillWidth(3, 200), 200);
}

TEST(LevelBars, HeightsStandAtAQuarterOrSeventyPercentOrSwayBetween35And100) {
    // The times are the start, a fraction and a large value, so that the resting heights prove
    // independent of time as well as of the bar.
    for (const double t : {0.0, 0.37, 812.4}) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(LevelBars::factor(i, false, false, t), 0.25);
            // While the second argument is false the third changes nothing; it only swaps the sway
            // for a steady 0.7 once the second is true.
            EXPECT_EQ(LevelBars::factor(i, false, true, t), 0.25);
            EXPECT_EQ(LevelBars::factor(i, true, true, t), 0.7);
            const double moving = LevelBars::factor(i, true, false, t);
            // The sine's absolute value lies between 0 and 1, so the height lies between 0.35 and
            // 0.35 + 0.65 = 1. For bar 1 at t = 0 it is 0.964 × 0.65 + 0.35, about 0.98.
            EXPECT_DOUBLE_EQ(moving, std::abs(std::sin(i * 1.3 + t * 5)) * 0.65 + 0.35);
            EXPECT_GE(moving, 0.35);
            EXPECT_LE(moving, 1.0);
        }
    }
    // Neighbours are 1.3 radians apart: at t = 0 the first bar is at its lowest.
    EXPECT_DOUBLE_EQ(LevelBars::factor(0, true, false, 0), 0.35);
}

TEST(ClapControl, OnlyTwoClapsActAndOnlyOnAnIdleOrRunningTake) {
    using A = ClapControl::Action;
    // The expected action is for two claps. A take that is preparing, counting down or failed
    // ignores them, so claps neither start a second take nor cut one that isn't running yet.
    const struct {
        TakePhase phase;
        A two;
    } cases[] = {
        {take_phase::Idle{}, A::record},
        {take_phase::Running{}, A::stop},
        {take_phase::Preparing{}, A::none},
        {take_phase::CountingDown{3}, A::none},
        {take_phase::Failed{"The camera is busy"}, A::none},
    };
    for (const auto& c : cases) {
        // The phase is a variant, so the trace names it by the index of its alternative.
        SCOPED_TRACE(c.phase.index());
        EXPECT_EQ(ClapControl::action(2, c.phase), c.two);
        // The counts on both sides of two show that the rule is exactly two, not at least two: a
        // third clap cancels the gesture.
        for (const int other : {0, 1, 3, 4}) EXPECT_EQ(ClapControl::action(other, c.phase), A::none) << other;
    }
}

TEST(ClapControl, ListensWhileTheFeatureIsOnAndAPaneShows) {
    for (const bool feature : {false, true}) {
        for (const bool camera : {false, true}) {
            for (const bool sound : {false, true}) {
                // All eight combinations are tried. With the feature on, either pane is enough;
                // with it off, or with both panes hidden, nothing listens.
                EXPECT_EQ(ClapControl::listens(feature, camera, sound), feature && (camera || sound))
                    << feature << camera << sound;
            }
        }
    }
}

}  // namespace
}  // namespace quillaro
