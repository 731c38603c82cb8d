/*
 * Checks how the lead between sound and picture is decided and then turned into a cut.
 * SyncDecision::decide corrects a clock estimate with sound matches, or falls back to the clock
 * less the picture delay when no match is usable. TakeAlignment::cut takes a lead and two lengths
 * and gives the part both recordings cover.
 */
#include "quillaro/link/SyncDecision.h"
#include "quillaro/link/TakeAlignment.h"

#include <cmath>
#include <unordered_set>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

WindowMatch match(double at, double offset, double confidence = 0.9) { return {at, {offset, confidence}}; }

TEST(SyncDecision, DecisionTable) {
    using S = SyncDecision::Source;
    struct Case {
        const char* name;
        std::optional<double> estimate;
        std::vector<WindowMatch> matches;
        double pictureDelay;
        double lead;
        S source;
        std::optional<double> confidence;
        std::optional<double> drift;
    };
    // The picture delay counts only for the clock: 2.5 - 0.1 is 2.4, but one match gives 2.5 -
    // 0.040. Offsets within 1 ms are grouped and their middle taken, so 40.0, 40.5 and 40.8 ms
    // give 40.5. Offsets of 0, 2 and 4 ms a minute apart fit a drift of 2 ms per minute, and the
    // lead uses the line's value at time 0. At 20 ms per minute the fit is refused and no drift is
    // reported.
    const std::vector<Case> cases = {
        {"no matches", 2.5, {}, 0.1, 2.4, S::clock, {}, {}},
        {"no matches, no estimate", {}, {}, 0.1, -0.1, S::clock, {}, {}},
        {"confidences too low", 2.5, {match(0, 0.04, 0.29), match(6, 0.04, std::nan(""))}, 0.1, 2.4, S::clock, {}, {}},
        {"one match", 2.5, {match(0, 0.040)}, 0.1, 2.46, S::sound, 0.9, {}},
        {"agreement within 1 ms", 2.5,
         {match(12, 0.0408, 0.5), match(0, 0.0400, 0.7), match(6, 0.0405, 0.9)}, 0, 2.5 - 0.0405, S::sound, 0.7, {}},
        {"steady drift", 1.0, {match(120, 0.004), match(0, 0.000), match(60, 0.002)}, 0, 1.0, S::sound, 0.9, 2.0},
        {"drift too steep", 1.0, {match(0, 0.000), match(60, 0.020), match(120, 0.040)}, 0, 1.0 - 0.020, S::sound, 0.9, {}},
        {"outlier breaks the fit", 1.0,
         {match(0, 0.0100, 0.8), match(600, 0.0105, 0.6), match(1200, 0.0500, 0.4)}, 0, 1.0 - 0.01025, S::sound, 0.7, {}},
        {"same time, no fit", 1.0, {match(5, 0.010), match(5, 0.050)}, 0, 1.0 - 0.030, S::sound, 0.9, {}},
        {"low confidence left out", 0.0, {match(0, 0.02, 0.2), match(6, 0.03, 0.5)}, 0, -0.03, S::sound, 0.5, {}},
    };
    for (const auto& c : cases) {
        const auto d = SyncDecision::decide(c.estimate, c.matches, c.pictureDelay);
        EXPECT_NEAR(d.lead, c.lead, 1e-12) << c.name;
        EXPECT_EQ(d.source, c.source) << c.name;
        EXPECT_EQ(d.confidence.has_value(), c.confidence.has_value()) << c.name;
        // Presence was compared just above, so a missing value already counts as a failure and is
        // not dereferenced here.
        if (d.confidence && c.confidence) {
            EXPECT_NEAR(*d.confidence, *c.confidence, 1e-12) << c.name;
        }
        EXPECT_EQ(d.driftPerMinute.has_value(), c.drift.has_value()) << c.name;
        if (d.driftPerMinute && c.drift) {
            EXPECT_NEAR(*d.driftPerMinute, *c.drift, 1e-9) << c.name;
        }
    }
}

TEST(SyncDecision, LargestGroupIsTheFirstOfItsSize) {
    // Two groups of two: the one met first (by time) wins.
    const auto d = SyncDecision::decide(0.0, {match(0, 0.100, 0.4), match(1, 0.2, 0.5), match(2, 0.1005, 0.6),
                                              match(3, 0.2005, 0.7)},
                                        0);
    // The first group holds 0.100 and 0.1005, halfway 0.10025, with confidences 0.4 and 0.6. The
    // other group would give -0.20025 and 0.6.
    EXPECT_NEAR(d.lead, -0.10025, 1e-12);
    EXPECT_NEAR(*d.confidence, 0.5, 1e-12);
}

TEST(SyncDecision, JsonForm) {
    const SyncDecision clock{2.4, SyncDecision::Source::clock, {}, {}};
    EXPECT_EQ(json::dump(clock.toJson()), R"({"lead":2.4,"source":"clock"})");
    const SyncDecision sound{-0.25, SyncDecision::Source::sound, 0.75, 2.0};
    EXPECT_EQ(json::dump(sound.toJson()), R"({"lead":-0.25,"source":"sound","confidence":0.75,"driftPerMinute":2.0})");
    EXPECT_EQ(SyncDecision::fromJson(sound.toJson()), sound);
    EXPECT_EQ(SyncDecision::fromJson(json::parse(R"({"source":"clock","lead":2.4,"other":null})")), clock);
    // The source name is case-sensitive, lead and source are both required, and numbers given as
    // text are refused.
    for (const char* bad : {R"({"lead":1,"source":"Sound"})", R"({"lead":1})", R"({"source":"clock"})",
                            R"({"lead":"1","source":"clock"})", R"({"lead":1,"source":"clock","confidence":"x"})"})
        EXPECT_THROW(SyncDecision::fromJson(json::parse(bad)), JsonError) << bad;
    std::unordered_set<SyncDecision> set{clock, sound, clock};
    EXPECT_EQ(set.size(), 2u);
}

TEST(TakeAlignment, CutIsTheOverlap) {
    using Cut = TakeAlignment::Cut;
    struct Case {
        double lead, video, sound;
        std::optional<Cut> cut;
    };
    // A positive lead skips into the sound: with lead 2, video 10 and sound 11, the length is the
    // smaller of 10 and 11 - 2, so 9. A negative lead skips into the video instead. An overlap of
    // zero length, as with 12, 10 and 12, gives no cut.
    const std::vector<Case> cases = {
        {2, 10, 11, Cut{0, 2, 9}},
        {-1.5, 10, 20, Cut{1.5, 0, 8.5}},
        {0.5, 10, 12, Cut{0, 0.5, 10}},
        {-2, 10, 12, Cut{2, 0, 8}},
        {12, 10, 11, std::nullopt},
        {12, 10, 12, std::nullopt},
        {-10, 10, 12, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TakeAlignment::cut(c.lead, c.video, c.sound), c.cut) << c.lead << " " << c.video << " " << c.sound;
}

}  // namespace
}  // namespace quillaro
