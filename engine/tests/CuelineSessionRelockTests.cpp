// Finding a reader the aligner's window has lost: after a while of speech without a placed
// transcript the session searches the whole script, and seeks only where the heard words clearly
// fit best.

#include <gtest/gtest.h>

#include "SessionTestSupport.h"

namespace quillaro {
namespace {

using test::SessionFixture;

const std::string opening =
    "Good evening and welcome to the annual meeting of the river garden society. "
    "Tonight we look back on a long summer of planting, watering and waiting for rain. "
    "Our members grew more tomatoes than ever before, and the roses survived the storms. "
    "We also welcome three new members who joined us in the spring from the valley. ";
const std::string middle =
    "The committee met twelve times and argued mostly about the colour of the new fence. "
    "In the end we chose a quiet green that nobody loves and nobody hates. ";
const std::string refrain = "Please remember to close the gate behind you when you leave the garden. ";
const std::string closing =
    "Next year we hope to plant an orchard of apple and pear trees along the northern wall. "
    "Thank you all for coming, and enjoy the cake on your way out.";

int tokensOf(const std::string& text) {
    return static_cast<int>(Script(text).tokens().size());
}

struct Relock : SessionFixture {
    CuelineSession& following(const std::string& text) {
        auto& s = make();
        s.load(text);
        run(s.start());
        return s;
    }
};

TEST_F(Relock, AReaderBeyondTheWindowIsFoundOnceNothingWasPlacedForAWhile) {
    const std::string text = opening + middle + closing;
    auto& s = following(text);
    const int orchard = tokensOf(opening + middle + "Next year we hope to plant an orchard");
    ASSERT_GT(orchard - 1, CuelineSession::alignerTuning().lookAhead) << "the place is beyond the first window";

    // The first seconds were noise to the recogniser; the reader has gone on meanwhile.
    say("hiss crackle hum");
    advance(1.0);
    say("hiss crackle hum next year we hope to plant an orchard");
    EXPECT_EQ(s.cursor(), -1) << "too soon to search the whole script";
    EXPECT_FALSE(s.isSpeaking());

    advance(1.1);
    say("hiss crackle hum next year we hope to plant an orchard of");
    EXPECT_EQ(s.cursor(), orchard) << "found where the heard words fit";
    EXPECT_TRUE(s.isSpeaking());
    EXPECT_EQ(s.position(), orchard) << "sought there at once";

    // From there the aligner follows on its own.
    say("plant an orchard of apple and pear trees");
    EXPECT_EQ(s.cursor(), orchard + 4);
}

TEST_F(Relock, APassageThatFitsTwoPlacesAlikeIsFoundAtTheNearestAhead) {
    // The refrain comes twice, each time farther from the places below than the aligner's window.
    const std::string lesson =
        "Some of you will stay late to water the seedlings in the glass house behind the shed. "
        "The watering cans are kept by the door, and the hose is rolled up under the bench. ";
    const std::string text = opening + refrain + middle + lesson + refrain + closing + lesson;
    // Each copy's "leave", where the heard words below end.
    const int firstLeave = tokensOf(opening + refrain) - 3;
    const int secondLeave = tokensOf(opening + refrain + middle + lesson + refrain) - 3;
    const auto tuning = CuelineSession::alignerTuning();
    struct Case {
        const char* where;
        int cursor;
        int expected;
    };
    for (const auto& [where, cursor, expected] :
         {Case{"before both", 3, firstLeave},
          Case{"between them", tokensOf(opening + refrain + "The committee met twelve times and argued"), secondLeave},
          Case{"after both", tokensOf(opening + refrain + middle + lesson + refrain + closing) + 10, secondLeave}}) {
        SCOPED_TRACE(where);
        auto& s = following(text);
        s.seek(cursor);
        ASSERT_EQ(s.cursor(), cursor);
        for (const int leave : {firstLeave, secondLeave}) {
            ASSERT_TRUE(leave < cursor - tuning.lookBehind || leave > cursor + tuning.lookAhead)
                << "both copies are beyond the window";
        }

        // Lost for a while, then the repeated passage is heard.
        advance(2.5);
        say("please remember to close the gate behind you when you leave");
        EXPECT_EQ(s.cursor(), expected);
        // From there the aligner follows on its own.
        say("remember to close the gate behind you when you leave the garden");
        EXPECT_EQ(s.cursor(), expected + 2);
    }
}

TEST_F(Relock, WordsThatFitTwoPlacesAlmostAlikeMoveNothing) {
    // One word apart: neither place is clearly the reader's.
    const std::string other = "Please remember to close the door behind you when you leave the garden. ";
    const std::string text = opening + refrain + middle + other + closing;
    auto& s = following(text);
    say("good evening and welcome");
    ASSERT_EQ(s.cursor(), 3);
    ASSERT_GT(tokensOf(opening), 3 + CuelineSession::alignerTuning().lookAhead) << "both are beyond the window";

    advance(2.5);
    say("please remember to close the gate behind you when you leave");
    EXPECT_EQ(s.cursor(), 3) << "no jump while two places fit almost alike";
    advance(0.5);
    say("remember to close the gate behind you when you leave the garden");
    EXPECT_EQ(s.cursor(), 3);

    // Words that fit one place only settle it.
    say("next year we hope to plant an orchard");
    EXPECT_EQ(s.cursor(), tokensOf(opening + refrain + middle + other + "Next year we hope to plant an orchard") - 1);
}

TEST_F(Relock, SpeechThatFitsNowhereHoldsTheCursor) {
    auto& s = following(opening + middle + closing);
    say("good evening and welcome to the annual meeting");
    ASSERT_EQ(s.cursor(), 7);
    advance(3.0);
    for (const auto* heard : {"so where was i now", "let me find my glasses somewhere here",
                              "the weather on the moon tonight is grim"}) {
        say(heard);
        advance(0.5);
    }
    EXPECT_EQ(s.cursor(), 7) << "an ad-lib is not a place in the script";
    say("of the river garden society tonight we look back");
    EXPECT_EQ(s.cursor(), tokensOf("Good evening and welcome to the annual meeting of the river garden society. "
                                   "Tonight we look back") -
                              1);
}

}  // namespace
}  // namespace quillaro
