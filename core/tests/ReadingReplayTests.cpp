// The reading chain end to end: heard words through the voice aligner into the scroll model,
// ticked every 16 ms on a manual clock, as the speech-following session drives them: following,
// skips, repeats, mishearings and pauses, and a glide that never stands still while words come.

#include "quillaro/core/ScrollModel.h"
#include "quillaro/core/VoiceAligner.h"
#include "quillaro/platform/Clock.h"

#include <sstream>

#include <gtest/gtest.h>

using namespace quillaro;

namespace {

const AlignerConfig alignerConfig{8, 8, 45, 0.5, 0.72, 0.82, 0.015, 0.004};
const ScrollConfig scrollConfig{2.6, 0.8, 6.5, 0.25, 5.0, 3.0, 0.6, 0.85, 8.0, 0.8};

class Session {
public:
    explicit Session(const std::string& text) : aligner_(Script(text), alignerConfig), model_(scrollConfig) {
        model_.tick(clock_.seconds());
    }

    // Words heard one after another, `gap` seconds apart; each partial transcript passes its
    // last 12 words to the aligner.
    void speak(const std::string& words, double gap = 0.4) {
        std::istringstream in(words);
        for (std::string w; in >> w;) {
            run(gap);
            transcript_.push_back(w);
            const auto first = transcript_.size() > 12 ? transcript_.end() - 12 : transcript_.begin();
            if (auto match = aligner_.observe({first, transcript_.end()})) {
                model_.anchor(match->tokenIndex, clock_.seconds());
                model_.setSpeaking(true);
                lastMatch_ = clock_.seconds();
            }
        }
    }

    // The display ticker: every 16 ms; the speaking mark goes 1.2 s after the last match.
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.016) {
            clock_.advanceSeconds(0.016);
            if (clock_.seconds() - lastMatch_ > 1.2) model_.setSpeaking(false);
            ticked_.push_back(model_.tick(clock_.seconds()));
        }
    }
    // The position after each tick so far.
    const std::vector<double>& ticked() const { return ticked_; }

    int cursor() const { return aligner_.cursor(); }
    double position() const { return model_.position(); }
    int tokenIndex(const std::string& text, int occurrence = 0) const {
        for (const auto& t : aligner_.script().tokens())
            if (t.text == text && occurrence-- == 0) return t.index;
        return -2;
    }

private:
    ManualClock clock_;
    VoiceAligner aligner_;
    ScrollModel model_;
    std::vector<std::string> transcript_;
    std::vector<double> ticked_;
    double lastMatch_ = -100;
};

const std::string script =
    "Good evening and welcome to the show. Tonight we talk about the river.\n\n"
    "It runs through the old town. Then it reaches the sea at last.\n\n"
    "Thank you all for listening to us.";

}  // namespace

TEST(ReadingReplay, FollowsSkipsRepeatsMishearingsAndPauses) {
    Session session(script);
    EXPECT_EQ(session.cursor(), -1);
    EXPECT_EQ(session.position(), 0);

    // Reading along: the cursor follows word for word, the position glides close behind.
    session.speak("good evening and welcome");
    EXPECT_EQ(session.cursor(), session.tokenIndex("welcome"));
    session.speak("to the show");
    const int show = session.tokenIndex("show");
    EXPECT_EQ(session.cursor(), show);
    EXPECT_GT(session.position(), show - 1.5);
    EXPECT_LT(session.position(), show + 3.0);

    // A skipped sentence: the words matched so far carry the cursor on by one token for each of
    // the first two unknown words, then the third finds the place ahead.
    session.speak("it");
    EXPECT_EQ(session.cursor(), show + 1);
    session.speak("runs");
    EXPECT_EQ(session.cursor(), show + 2);
    session.speak("through");
    EXPECT_EQ(session.cursor(), session.tokenIndex("through"));
    session.speak("the old town");
    const int town = session.tokenIndex("town");
    EXPECT_EQ(session.cursor(), town);

    // A repeated phrase runs the cursor ahead by one token a word, and the next sentence pulls it
    // back; the display does not drift back for such small steps.
    const double beforeRepeat = session.position();
    session.speak("the old town");
    EXPECT_EQ(session.cursor(), town + 3);
    const double afterRepeat = session.position();
    EXPECT_GE(afterRepeat, beforeRepeat);
    session.speak("then");
    EXPECT_EQ(session.cursor(), session.tokenIndex("then"));
    EXPECT_GE(session.position(), afterRepeat);

    // Mis-heard words: "reachs" is close enough to count, "see" is not, yet the words around
    // them keep the match word for word.
    session.speak("it reachs");
    EXPECT_EQ(session.cursor(), session.tokenIndex("reaches"));
    session.speak("the see");
    EXPECT_EQ(session.cursor(), session.tokenIndex("sea"));
    session.speak("at last");
    const int last = session.tokenIndex("last");
    EXPECT_EQ(session.cursor(), last);

    // A long pause: the lead runs out and the display waits near the last matched word.
    session.run(1.3);
    const double waiting = session.position();
    EXPECT_GT(waiting, last - 1.0);
    EXPECT_LE(waiting, last + 3.0);
    session.run(3.7);
    EXPECT_EQ(session.position(), waiting);
    EXPECT_EQ(session.cursor(), last);

    // Reading on after the pause.
    session.speak("thank you all for listening to us");
    const int us = session.tokenIndex("us");
    EXPECT_EQ(session.cursor(), us);
    session.run(2.0);
    EXPECT_GT(session.position(), us - 0.5);
    EXPECT_LE(session.position(), us + 3.0);
}

TEST(ReadingReplay, UnrelatedSpeechStopsTheDisplay) {
    Session session(script);
    session.speak("good evening and welcome to the show");
    const int show = session.tokenIndex("show");
    // Two words ride on the matched history; after that nothing matches and nothing moves.
    session.speak("sorry I need a glass of water one moment please");
    EXPECT_EQ(session.cursor(), show + 2);
    session.run(1.5);
    const double position = session.position();
    EXPECT_LE(position, show + 2 + 3.0);
    session.run(3.0);
    EXPECT_EQ(session.position(), position);
}

TEST(ReadingReplay, SteadyReadingMovesTheTextOnEveryTick) {
    // Words of uneven length, some of them two tokens, and dashes that are read but never heard.
    Session session(
        "Good evening \u2014 and welcome to a well-known show about the river. It runs through the old "
        "town \u2014 then it reaches the sea at last, where the long-awaited boats wait for the evening "
        "tide and the fishermen mend their nets.");
    const std::string heard =
        "good evening and welcome to a well known show about the river it runs through the old town then it "
        "reaches the sea at last where the long awaited boats wait for the evening tide and the fishermen mend "
        "their nets";
    const double gaps[] = {0.3, 0.45, 0.35, 0.5, 0.4, 0.25, 0.55, 0.4};
    std::istringstream in(heard);
    std::size_t spoken = 0, firstHeard = 0;
    for (std::string word; in >> word; ++spoken) {
        session.speak(word, gaps[spoken % std::size(gaps)]);
        if (spoken == 0) firstHeard = session.ticked().size();
    }
    EXPECT_EQ(session.cursor(), session.tokenIndex("nets"));

    // From the first word heard to the last, every tick moves the text on.
    const auto& ticked = session.ticked();
    int stood = 0;
    for (std::size_t t = firstHeard + 1; t < ticked.size(); ++t) stood += ticked[t] > ticked[t - 1] ? 0 : 1;
    EXPECT_EQ(stood, 0) << "of " << ticked.size() << " ticks";
}
