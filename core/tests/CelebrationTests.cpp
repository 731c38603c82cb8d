/*
 * Covers one-time celebrations and the confetti drawn for them. A log hands out each celebration
 * once, a separate rule decides when a script has been read to its end, and the confetti is a set
 * of pieces computed from a seed. Each piece's position is a pure function of time, with no state
 * carried between frames, so exact numbers can be compared.
 */
#include "quillaro/core/Celebration.h"
#include "quillaro/core/Confetti.h"
#include "quillaro/core/ScriptEnd.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace quillaro;

TEST(Celebration, ClaimedOnce) {
    CelebrationLog log;
    EXPECT_TRUE(log.claim(Celebration::firstTake));
    EXPECT_FALSE(log.claim(Celebration::firstTake));
    EXPECT_EQ(log.stored, (std::vector<std::string>{"firstTake"}));

    // A stored name that matches no known celebration stays in the log and keeps its place; claims
    // are appended behind it.
    CelebrationLog later{{"someFutureMoment"}};
    EXPECT_TRUE(later.claim(Celebration::finishedSetup));
    EXPECT_TRUE(later.claim(Celebration::firstTake));
    EXPECT_EQ(later.stored, (std::vector<std::string>{"someFutureMoment", "finishedSetup", "firstTake"}));

    EXPECT_EQ(celebrationFromRawValue("finishedSetup"), Celebration::finishedSetup);
    EXPECT_EQ(celebrationFromRawValue("someFutureMoment"), std::nullopt);
}

// The end counts only when the flag is true and a last word exists; a last index of -1 means there
// is none, so cursor 5 does not pass it. A cursor beyond the last word still counts.
TEST(ScriptEnd, ReachedAtTheLastWord) {
    EXPECT_FALSE(ScriptEnd::reached(50, 40, false));
    EXPECT_FALSE(ScriptEnd::reached(5, -1, true));
    EXPECT_FALSE(ScriptEnd::reached(39, 40, true));
    EXPECT_TRUE(ScriptEnd::reached(40, 40, true));
    EXPECT_TRUE(ScriptEnd::reached(41, 40, true));
}

TEST(Confetti, PiecesAreFixedForASeed) {
    const auto pieces = Confetti::pieces(90, 7);
    ASSERT_EQ(pieces.size(), 90u);
    // Values worked out independently of this code from the generator's definition.
    EXPECT_EQ(pieces[0], (Confetti::Piece{0, 9.054972, 13.770642, false, 0.084753, 2.1816375, 382.7385, -253.83936,
                                          232.25903999999994}));
    EXPECT_EQ(pieces[1], (Confetti::Piece{1, 8.0, 8.0, true, 0.08635716, 2.4621012, 101.61450000000004,
                                          -149.26015999999998, 456.5664}));
    // Only two pieces are compared in full. The colour sequence, the number of round pieces, the
    // drift sum and the latest landing time catch a change in the rest, including a change in the
    // order in which random numbers are drawn.
    const int colours[] = {0, 1, 5, 3, 0, 4, 4, 3, 3, 5, 4, 4, 6, 2, 5, 4, 2, 1, 3, 4};
    int round = 0;
    double drift = 0, latest = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto& p = pieces[i];
        if (i < std::size(colours)) {
            EXPECT_EQ(p.colour, colours[i]) << i;
        }
        round += p.isRound;
        drift += p.drift;
        latest = std::max(latest, p.delay + p.duration);
        EXPECT_GE(p.colour, 0);
        EXPECT_LT(p.colour, Confetti::paletteCount);
        EXPECT_TRUE(p.isRound ? p.width == 8 && p.height == 8
                              : p.width >= 6 && p.width < 10 && p.height >= 9 && p.height < 15);
        EXPECT_GE(p.rise, -460);
        EXPECT_LE(p.rise, -140);
    }
    EXPECT_EQ(round, 23);
    EXPECT_DOUBLE_EQ(drift, -855.5435999999997);
    EXPECT_DOUBLE_EQ(latest, 3.2521583);
    // The last piece must land before the lifetime runs out, or it would be cut off in flight.
    EXPECT_LT(latest, Confetti::lifetime);

    // The count does not influence the pieces, so a shorter run is the start of a longer one. Seed
    // 0 gives the same pieces as the constant beside it.
    const auto shorter = Confetti::pieces(10, 7);
    EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), pieces.begin()));
    EXPECT_EQ(Confetti::pieces(20, 0), Confetti::pieces(20, 0x9E3779B97F4A7C15ull));
    EXPECT_NE(Confetti::pieces(20, 1), Confetti::pieces(20, 2));
    EXPECT_TRUE(Confetti::pieces(0, 7).empty());
}

// Progress is (time - delay) / duration. Up to 0.3 the piece is thrown: it slows towards its
// highest point and covers 55% of its drift. After that u runs from 0 to 1 over the remaining 0.7,
// drift grows evenly and the drop grows with u squared, from -200 by 760 to 560. Rotation is even
// throughout. Before the start, or for a NaN time, the state is all zeros, so the piece is
// invisible.
TEST(Confetti, StateAlongTheFlight) {
    const Confetti::Piece p{2, 8, 12, false, 0.1, 2.0, 300, -200, 720};
    EXPECT_EQ(p.state(0.05), (Confetti::Piece::State{0, 0, 0, 0}));             // not started
    EXPECT_EQ(p.state(std::nan("")), (Confetti::Piece::State{0, 0, 0, 0}));
    EXPECT_EQ(p.state(0.1), (Confetti::Piece::State{0, 0, 0, 1}));              // p = 0
    const auto top = p.state(0.1 + 0.3 * 2.0);
    EXPECT_NEAR(top.x, 0.55 * 300, 1e-9);
    EXPECT_NEAR(top.y, -200, 1e-9);
    EXPECT_NEAR(top.rotation, 0.3 * 720, 1e-9);
    const auto throwing = p.state(0.1 + 0.15 * 2.0);  // halfway up: e = 0.75
    EXPECT_NEAR(throwing.x, 0.75 * 300 * 0.55, 1e-9);
    EXPECT_NEAR(throwing.y, 0.75 * -200, 1e-9);
    const auto falling = p.state(0.1 + 0.85 * 2.0);   // u = 11/14, fading
    EXPECT_NEAR(falling.x, (0.55 + 0.45 * 11.0 / 14) * 300, 1e-9);
    EXPECT_NEAR(falling.y, -200 + (11.0 / 14) * (11.0 / 14) * 760, 1e-9);
    EXPECT_NEAR(falling.opacity, 0.5, 1e-9);
    EXPECT_EQ(p.state(2.1), (Confetti::Piece::State{300, 560, 720, 0}));        // landed
    for (const auto& piece : Confetti::pieces(90, 7)) EXPECT_EQ(piece.state(Confetti::lifetime).opacity, 0);
}
