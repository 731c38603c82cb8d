/*
 * Checks how silent stretches of a take are recorded, stored and cut out. MuteLog turns clock
 * times of muting into SoundGap values counted from the take's start, and SoundGap::kept turns
 * such gaps into the stretches that remain. SoundWarning is checked for when its message is due.
 */
#include "quillaro/link/MuteLog.h"
#include "quillaro/link/SoundGap.h"
#include "quillaro/link/SoundWarning.h"

#include <unordered_set>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

using Gaps = std::vector<SoundGap>;

TEST(SoundGap, KeptStretchesOutsideTheGaps) {
    struct Case {
        const char* name;
        double duration;
        Gaps gaps;
        Gaps kept;
    };
    // Gaps may come in any order, overlap or reach outside the take. For {2, 6} and {4, 5} the
    // next stretch starts at 6, the furthest end so far, not at 5. Empty stretches are dropped: a
    // gap from 0 leaves no {0, 0}.
    const std::vector<Case> cases = {
        {"no gaps", 10, {}, {{0, 10}}},
        {"zero duration", 0, {{2, 3}}, {}},
        {"negative duration", -1, {}, {}},
        {"one gap", 10, {{2, 3}}, {{0, 2}, {3, 10}}},
        {"unsorted gaps", 10, {{6, 7}, {2, 3}}, {{0, 2}, {3, 6}, {7, 10}}},
        {"overlapping gaps", 10, {{2, 5}, {4, 6}}, {{0, 2}, {6, 10}}},
        {"gap inside a gap", 10, {{2, 6}, {4, 5}}, {{0, 2}, {6, 10}}},
        {"gap before the start", 10, {{-1, 2}}, {{2, 10}}},
        {"gap from the start", 10, {{0, 2}}, {{2, 10}}},
        {"gap past the end", 10, {{8, 12}}, {{0, 8}}},
        {"gap after the end", 10, {{12, 15}}, {{0, 10}}},
        {"gap over everything", 10, {{0, 10}}, {}},
    };
    for (const auto& c : cases) {
        const auto given = c.gaps;
        EXPECT_EQ(SoundGap::kept(c.duration, c.gaps), c.kept) << c.name;
        EXPECT_EQ(c.gaps, given) << c.name << ": the caller's list must not change";
    }
}

TEST(SoundGap, JsonFormRequiresBothKeysAndIgnoresOthers) {
    const SoundGap gap{1.25, 3.5};
    EXPECT_EQ(json::dump(gap.toJson()), R"({"start":1.25,"end":3.5})");
    EXPECT_EQ(SoundGap::fromJson(json::parse(R"({"end":3.5,"start":1.25,"extra":true})")), gap);
    EXPECT_EQ(SoundGap::listFromJson(SoundGap::toJson({gap, {4, 5}})), (Gaps{gap, {4, 5}}));
    EXPECT_THROW(SoundGap::fromJson(json::parse(R"({"start":1})")), JsonError);
    EXPECT_THROW(SoundGap::fromJson(json::parse(R"({"start":"1","end":2})")), JsonError);
    // JSON has no form for NaN, so writing must fail.
    EXPECT_THROW((SoundGap{0, std::nan("")}.toJson()), JsonError);
    std::unordered_set<SoundGap> set{gap, gap, {4, 5}};
    EXPECT_EQ(set.size(), 2u);
}

TEST(MuteLog, MutesBecomeGapsFromTheTakeStart) {
    MuteLog log(100);
    EXPECT_FALSE(log.isMuted());
    log.mute(103);
    log.mute(104);  // the first mute time holds
    EXPECT_TRUE(log.isMuted());
    log.unmute(105);
    EXPECT_FALSE(log.isMuted());
    log.unmute(106);  // not muted: nothing changes
    EXPECT_EQ(log.gaps(120), (Gaps{{3, 5}}));

    // An open mute is closed at the time asked for: muted at 108 and read at 110 gives {8, 10}.
    log.mute(108);
    EXPECT_EQ(log.gaps(110), (Gaps{{3, 5}, {8, 10}}));
    EXPECT_EQ(log.gaps(107), (Gaps{{3, 5}}));  // ends before the open mute began
    EXPECT_TRUE(log.isMuted());                // reading the gaps does not close the mute
}

TEST(MuteLog, TimesBeforeTheStartCountAsTheStart) {
    MuteLog log(100);
    log.mute(99);
    log.unmute(99.5);  // also at offset 0: no gap
    EXPECT_TRUE(log.gaps(120).empty());
    // A NaN time also counts as the start, so unmuting at 102 gives {0, 2}.
    log.mute(std::nan(""));
    log.unmute(102);
    EXPECT_EQ(log.gaps(120), (Gaps{{0, 2}}));
    log.mute(110);
    log.unmute(109);  // an unmute before its mute leaves no gap
    EXPECT_EQ(log.gaps(120), (Gaps{{0, 2}}));
}

TEST(SoundWarning, OnlyWithoutPhoneSoundAndWithoutAComputer) {
    // Either argument being true on its own is enough to drop the warning.
    EXPECT_TRUE(SoundWarning::needed(false, false));
    EXPECT_FALSE(SoundWarning::needed(true, false));
    EXPECT_FALSE(SoundWarning::needed(false, true));
    EXPECT_EQ(SoundWarning::message, "This take will have no sound.");
}

}  // namespace
}  // namespace quillaro
