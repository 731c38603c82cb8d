// Following the voice on fake recognisers and a hand-moved clock: start, partial transcripts,
// the ticker and stop.

#include <gtest/gtest.h>

#include "SessionTestSupport.h"
#include "quillaro/core/VoiceAligner.h"
#include "quillaro/engine/TranscriptTail.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;
using test::Emissions;
using test::SessionFixture;

const std::string text =
    "Good evening and welcome to the show. Tonight we talk about the weather in the mountains, "
    "where the snow came early this year and the roads closed before the first of November.";

struct Following : SessionFixture {
    CuelineSession& following() {
        auto& s = make();
        s.load(text);
        run(s.start());
        return s;
    }
    // Advances to the next tick, so that what follows happens at a tick's own time.
    void toNextTick() {
        advance(1.0 / CuelineSession::ticksPerSecond);
    }
};

TEST_F(Following, StartPreparesListensAndMovesWithTheVoice) {
    auto& s = make();
    s.load(text);
    Emissions starting(s, &CuelineSession::isStartingChanged);
    run(s.start());
    EXPECT_TRUE(isRunning());
    EXPECT_EQ(starting.count, 2);
    EXPECT_FALSE(s.isStarting());
    EXPECT_EQ(speech.loads(SpeechModel::balanced), 1) << "start prepared the model";
    EXPECT_EQ(speech.script(), text) << "the recogniser listens for the script's words";
    EXPECT_TRUE(tap.isRunning());
    capture->push(2048);
    ASSERT_TRUE(test::waitUntil([&] { return speech.appended == 1; }));

    say("good evening and welcome");
    EXPECT_EQ(s.cursor(), 3);
    EXPECT_TRUE(s.isSpeaking());
    EXPECT_EQ(s.position(), 0) << "the position moves on the ticker only";
    advance(0.5);
    EXPECT_GT(s.position(), 2.5);
    EXPECT_LE(s.position(), 3 + CuelineSession::scrollTuning().maxLead);
    advance(3);
    EXPECT_LE(s.position(), 6.0) << "the text glides at most three tokens past the last word heard";

    say("nothing like the script at all");
    EXPECT_EQ(s.cursor(), 3) << "an unmatched transcript changes nothing";
}

TEST_F(Following, TheSpeakingMarkClearsAtTheFirstTickMoreThanTheSilenceLimitAfterAMatch) {
    auto& s = following();
    toNextTick();
    say("good evening and welcome");
    ASSERT_TRUE(s.isSpeaking());
    advance(1.2);  // 72 ticks: the last of them exactly 1.2 s after the match
    EXPECT_TRUE(s.isSpeaking());
    say("the weather on the moon tonight is grim");  // matches nowhere near
    toNextTick();
    EXPECT_FALSE(s.isSpeaking()) << "an unmatched transcript does not keep the mark on";
}

TEST_F(Following, TheRecogniserHearsWhereTheReaderIs) {
    // It expects the words just ahead of the cursor: from the start, as the voice moves it, at a
    // seek, and from the same place again after a stop.
    auto& s = following();
    const auto told = [&](std::vector<int> expected) {
        return test::waitUntil([&] { return speech.cursors() == expected; });
    };
    EXPECT_TRUE(told({0}));
    say("good evening and welcome");
    say("good evening and welcome");
    EXPECT_TRUE(told({0, 3})) << "once for each move";
    s.seek(12);
    EXPECT_TRUE(told({0, 3, 12}));
    s.stop();
    run(s.start());
    EXPECT_TRUE(told({0, 3, 12, 12}));
}

TEST_F(Following, AMatchWhileBrowsingEndsBrowsingAtTheMatchedToken) {
    auto& s = following();
    say("good evening and welcome");
    s.browse(14);
    EXPECT_FALSE(s.isSpeaking());
    say("the weather in the mountains");
    EXPECT_FALSE(s.isBrowsing());
    EXPECT_EQ(s.cursor(), 15) << "aligned from the browsed place";
    EXPECT_TRUE(s.isSpeaking());
}

TEST_F(Following, StartDoesNothingWhileRunningOrWithoutAReadyEngine) {
    auto& s = following();
    Emissions starting(s, &CuelineSession::isStartingChanged);
    run(s.start());
    EXPECT_EQ(starting.count, 2);
    EXPECT_TRUE(isRunning());
    EXPECT_EQ(speech.loads(SpeechModel::balanced), 1);

    auto& other = make(text);
    speech.failNextLoad(SpeechModel::balanced, "The speech model could not be installed");
    run(other.start());
    EXPECT_EQ(failure(), "The speech model could not be installed");
    EXPECT_FALSE(other.isStarting());
    EXPECT_FALSE(tap.isRunning());
}

TEST_F(Following, StopEndsTheRunAndAStartGoesOnFromTheSamePlace) {
    auto& s = following();
    say("good evening and welcome");
    advance(0.3);
    s.stop();
    EXPECT_TRUE(isReady());
    EXPECT_FALSE(tap.isRunning());
    EXPECT_FALSE(s.isSpeaking());
    ASSERT_TRUE(test::waitUntil([&] { return speech.stops(SpeechModel::balanced) == 1; }));
    const double stoppedAt = s.position();
    advance(1);
    EXPECT_EQ(s.position(), stoppedAt) << "the ticker ended";
    EXPECT_EQ(timeline->pending(), 0u);

    // A transcript of the ended run arrives late: it belongs to nobody.
    say("to the show tonight we talk");
    EXPECT_EQ(s.cursor(), 3);
    EXPECT_FALSE(s.isSpeaking());

    s.stop();
    EXPECT_TRUE(isReady()) << "a second stop is harmless";
    run(s.start());
    EXPECT_TRUE(isRunning());
    EXPECT_EQ(speech.loads(SpeechModel::balanced), 1) << "the engine is reused";
    EXPECT_EQ(s.cursor(), 3);
    say("to the show tonight we talk");
    EXPECT_EQ(s.cursor(), 9);
}

TEST_F(Following, AStopWhileTheModelLoadsEndsTheStartWithTheMicrophoneClosed) {
    auto& s = make(text);
    speech.holdLoads();
    auto starting = s.start();
    ASSERT_TRUE(s.isStarting());
    s.stop();
    speech.releaseLoads();
    run(std::move(starting));
    EXPECT_TRUE(isReady()) << "the model is loaded for the next start";
    EXPECT_FALSE(s.isStarting());
    EXPECT_EQ(requests, 0) << "the microphone was not asked for";
    EXPECT_FALSE(tap.isRunning());
    advance(1);
    EXPECT_FALSE(isRunning());

    // The next start runs, and reuses the model.
    run(s.start());
    EXPECT_TRUE(isRunning());
    EXPECT_EQ(speech.loads(SpeechModel::balanced), 1);
}

TEST_F(Following, ARefusedMicrophoneFailsTheStartUntilItIsAllowed) {
    auto& s = make(text);
    access = MicrophoneAccess::notDetermined;
    afterRequest = MicrophoneAccess::denied;
    run(s.start());
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(s.microphone(), MicrophoneAccess::denied);
    EXPECT_EQ(failure(), "Microphone access is turned off for Quillaro");
    EXPECT_FALSE(tap.isRunning()) << "the tap is not touched";

    // Allowed afterwards: the loaded engine starts without a change of model.
    afterRequest = MicrophoneAccess::authorized;
    run(s.start());
    EXPECT_TRUE(isRunning());
    EXPECT_EQ(speech.loads(SpeechModel::balanced), 1);

    s.stop();
    afterRequest = MicrophoneAccess::restricted;
    run(s.start());
    EXPECT_EQ(failure(), "Microphone access is blocked by a system policy");
}

TEST_F(Following, AMicrophoneThatCannotRecordFailsWithTheTapsText) {
    auto& s = make(text);
    capture->failing = {""};
    run(s.start());
    EXPECT_EQ(failure(), "The microphone could not be started");
    EXPECT_FALSE(s.isStarting());
    // Plugged back in: the same engine starts.
    capture->failing.clear();
    run(s.start());
    EXPECT_TRUE(isRunning());
}

TEST_F(Following, RestartGoesBackToTheTopWithoutStopping) {
    auto& s = following();
    say("good evening and welcome to the show");
    advance(0.5);
    s.restart();
    EXPECT_EQ(s.cursor(), -1);
    EXPECT_EQ(s.position(), 0);
    EXPECT_TRUE(isRunning());
    say("good evening");
    EXPECT_EQ(s.cursor(), 1);
}

TEST_F(Following, APlaceNearTheScriptsStartNeverTakesAReaderPastItBackOnTheLastFewHeardWords) {
    // A place on the first tokens is scored on the few heard words that can lie before it: a
    // transcript ending on "the" fits the first token fully, one ending "... beat in the" fits
    // the fourth well, while the misheard words before them fit the reader's real place badly.
    const std::string script =
        "The weather in the mountains turned early this year. Snow closed the roads between the villages before "
        "November, and the farmers stayed at home.";
    const auto last = [](const std::string& t) { return static_cast<int>(Script(t).tokens().size()) - 1; };
    const int mountains = last("The weather in the mountains");
    const int snow = last("The weather in the mountains turned early this year. Snow");
    const int villages = last("The weather in the mountains turned early this year. Snow closed the roads between the villages");
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::string heard;
        int alone;  // where the aligner alone places it
        int expected;
    };
    for (const auto& c : {Case{"a skip to the next sentence", {"the weather in the mountains"},
                               "the weather in the mountains snow closed the", 0, mountains},
                          Case{"misheard words", {"the weather in the mountains"},
                               "the weather in the mountains on the link and the", 0, mountains},
                          Case{"misheard words ending on the script's fourth", {"the weather in the mountains turned early this year snow"},
                               "the weather in the mountains turned early this year snow closed beat in the", 3, snow},
                          Case{"the first word of all", {}, "the", 0, 0},
                          Case{"a reader starting again", {"the weather in the mountains turned"},
                               "the weather in the mountains turned the weather", 1, 1}}) {
        SCOPED_TRACE(c.what);
        auto& s = make();
        s.load(script);
        run(s.start());
        VoiceAligner alone(Script(script), CuelineSession::alignerTuning());
        for (const auto& transcript : c.before) {
            say(transcript);
            const auto placed = alone.observe(TranscriptTail{12}.words(transcript));
            ASSERT_TRUE(placed && placed->tokenIndex == s.cursor()) << "follows as the aligner does";
        }
        say(c.heard);
        const auto placed = alone.observe(TranscriptTail{12}.words(c.heard));
        ASSERT_TRUE(placed && placed->tokenIndex == c.alone);
        EXPECT_EQ(s.cursor(), c.expected);
        if (c.expected != c.alone) {
            say(c.heard + " roads between the villages");
            EXPECT_EQ(s.cursor(), villages) << "the next words are followed from where the reader was";
        }
    }
}

TEST_F(Following, AFewWordsThatFitFarAheadMoveTheCursorOnceTheNextWordGoesOnFromThere) {
    auto& s = following();
    const auto tokenOf = [](const std::string& t) { return static_cast<int>(Script(t).tokens().size()) - 1; };
    say("good evening and welcome");
    ASSERT_EQ(s.cursor(), 3);
    VoiceAligner alone(Script(text), CuelineSession::alignerTuning());
    alone.seek(3);
    const std::string adlib = "good evening and welcome snow came early this";
    const auto placed = alone.observe(TranscriptTail{12}.words(adlib));
    ASSERT_TRUE(placed && placed->tokenIndex == tokenOf(text.substr(0, text.find(" year")))) << "the aligner alone leaps";
    say(adlib);
    EXPECT_EQ(s.cursor(), 3) << "a few words far ahead are not enough";
    say(adlib + " to the show");
    EXPECT_EQ(s.cursor(), 6) << "the next words go on from where the reader was";

    // Words that fit as loosely but go on from the place ahead take the reader there.
    say("to the show uh um about the weather");
    EXPECT_EQ(s.cursor(), 6);
    say("to the show uh um about the weather in");
    EXPECT_EQ(s.cursor(), tokenOf("Good evening and welcome to the show. Tonight we talk about the weather in"));

    // A reader not placed for longer than the silence limit has most likely moved on.
    advance(CuelineSession::silenceLimit + 0.3);
    say("to the show uh um about the weather in oh well snow came early");
    EXPECT_EQ(s.cursor(), tokenOf(text.substr(0, text.find(" this"))));
}

TEST_F(Following, AReleasedSessionLeavesTheTapAndItsTickerEnds) {
    following();
    ASSERT_TRUE(tap.isRunning());
    session.reset();
    EXPECT_FALSE(tap.isRunning());
    // Past the ticker's next wake-up and the download watcher's (which may have gone to sleep
    // before the installation ended): each ends there.
    advance(1.0);
    EXPECT_EQ(timeline->pending(), 0u);
    say("good evening");  // reaches nobody
}

}  // namespace
}  // namespace quillaro
