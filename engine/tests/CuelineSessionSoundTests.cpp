// The session on the real chain: the test sound server, the tap, PocketSphinx, the aligner and the
// system clock. Each test hears a null sink of its own through its monitor, which the session is
// offered as a microphone for as long as the sink exists.

#include <QProcess>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <sstream>

#include "SoundTestSupport.h"
#include "quillaro/engine/AudioInputCatalog.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/SpeechDecoder.h"

namespace quillaro {
namespace {

using namespace std::chrono_literals;

// The recogniser's first partial words of a reading flip between script words ("good", "tool",
// "building") before they settle, and the aligner follows a lone word anywhere within its look
// ahead. The opening paragraph is longer than that reach: the cursor settles in it, and the
// sentences of the later paragraphs are timed.
const std::vector<std::vector<std::string>> paragraphs{
    {"Good evening, and thank you for joining us tonight.",
     "We spent the last year building a tool that listens while you speak.",
     "It keeps the words in front of you, right where your eyes expect them.",
     "There is no scroll speed to set, because there is nothing to guess.",
     "When you pause, the text waits for you."},
    {"When you skip ahead, it finds you again.",
     "Most speakers never notice the screen at all, and that is the point.",
     "They look at the camera, they tell their story, and the words follow."},
    {"Tonight I want to show you how it works, and why it matters.",
     "Thank you for listening, and enjoy the rest of the evening."},
};

struct SoundSession : ::testing::Test {
    void SetUp() override { test::application(); }

    static std::string uniqueName(const std::string& purpose) {
        return "quillaro_" + purpose + "_" + std::to_string(::getpid());
    }
    // The real services, with the sink's monitor listed as an input while the server has it: the
    // catalog leaves monitors out, so any device change would otherwise drop the choice.
    static CuelineSession::Services services(const test::PrivateSink& sink) {
        auto services = CuelineSession::Services::real();
        services.availableInputs = [monitor = sink.monitor()] {
            auto inputs = AudioInputCatalog::available();
            if (AudioInputCatalog::deviceID(monitor)) {
                inputs.push_back(AudioInput{monitor, "Private microphone", false});
            }
            return inputs;
        };
        return services;
    }
    static bool isRunning(const CuelineSession& session) {
        return std::holds_alternative<session_phase::Running>(session.phase());
    }
    static bool lists(const CuelineSession& session, const std::string& input) {
        return std::any_of(session.inputs().begin(), session.inputs().end(),
                           [&](const AudioInput& i) { return i.id == input; });
    }
    static std::string describe(const CuelineSession::Phase& phase) {
        if (const auto* failed = std::get_if<session_phase::Failed>(&phase)) {
            return "failed: " + failed->text;
        }
        return "phase " + std::to_string(phase.index());
    }

    AudioTap tap;
};

TEST_F(SoundSession, FollowsAReadingSentenceBySentenceToTheLastOne) {
    QUILLARO_REQUIRE_SOUND_SERVER();
    std::vector<std::string> sentences;
    std::vector<bool> timed;
    std::string text;
    for (const auto& paragraph : paragraphs) {
        for (const auto& sentence : paragraph) {
            sentences.push_back(sentence);
            timed.push_back(&paragraph != &paragraphs.front());
            text += sentence + (&sentence == &paragraph.back() ? "\n\n" : " ");
        }
    }
    // Sentences are whole words, so a sentence's tokens follow the ones before it.
    std::vector<int> firstTokens;
    int tokens = 0;
    for (const auto& sentence : sentences) {
        firstTokens.push_back(tokens);
        tokens += static_cast<int>(Script(sentence).tokens().size());
    }
    ASSERT_EQ(static_cast<int>(Script(text).tokens().size()), tokens);
    ASSERT_GT(firstTokens[paragraphs.front().size()], CuelineSession::alignerTuning().lookAhead);
    const auto reading = test::readSentences(sentences, test::scratch("session-reading-" + std::to_string(::getpid())));
    ASSERT_EQ(reading.onsets.size(), sentences.size());
    // The sound server delays the reading by a second or two: times are taken from its first loud
    // sample reaching the tap.
    constexpr float loud = 0.2f;
    const auto samples = test::floatSamples(reading.wav);
    const auto firstLoud = std::find_if(samples.begin(), samples.end(), [](float x) { return std::abs(x) > loud; });
    ASSERT_NE(firstLoud, samples.end());
    const double loudInReading = static_cast<double>(firstLoud - samples.begin()) / 48000.0;

    test::PrivateSink sink(uniqueName("reading"));
    ASSERT_TRUE(sink.isLoaded());
    CuelineSession session(Script(text), SpeechModel::balanced, tap, services(sink));
    session.useInput(sink.monitor());
    QCoro::waitFor(session.start());
    ASSERT_TRUE(isRunning(session)) << describe(session.phase());
    EXPECT_EQ(tap.deviceUID(), sink.monitor());

    const auto begin = std::chrono::steady_clock::now();
    const auto now = [begin] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(); };
    struct Step {
        double time;
        int cursor;
    };
    std::vector<Step> steps;
    QObject::connect(&session, &CuelineSession::cursorChanged, [&] { steps.push_back({now(), session.cursor()}); });
    std::atomic<double> loudAtTap{-1};
    tap.addSink("meter", [&](const DetachedAudioBuffer& buffer, const AudioTime&) {
        const auto samples = buffer.interleaved();
        if (loudAtTap < 0 && std::any_of(samples.begin(), samples.end(), [](float x) { return std::abs(x) > loud; })) {
            loudAtTap = now();
        }
    });
    QProcess player;
    player.start("paplay", {"-d", QString::fromStdString(sink.name()), QString::fromStdString(reading.wav.string())});
    ASSERT_TRUE(player.waitForStarted());
    // The whole reading, and its last words' way through the recogniser.
    test::waitUntil([&] { return player.state() == QProcess::NotRunning; },
                    std::chrono::milliseconds(static_cast<int>(reading.duration * 1000)) + 20s);
    test::waitUntil([] { return false; }, 2s);
    tap.removeSink("meter");
    session.stop();
    EXPECT_TRUE(std::holds_alternative<session_phase::Ready>(session.phase())) << describe(session.phase());
    ASSERT_GT(loudAtTap, 0) << "the reading never reached the tap";

    // Times of the reading: seconds since its start, as it reached the tap.
    const double shift = loudAtTap - loudInReading;
    std::ostringstream trace;
    for (const auto& step : steps) {
        trace << step.time - shift << "s:" << step.cursor << " ";
    }
    ASSERT_GE(session.cursor(), firstTokens.back()) << trace.str();
    ASSERT_FALSE(steps.empty());
    // A sentence is passed when the cursor last moves from before its first token to it or
    // beyond: not before the sentence's first word begins, nor long after, and in order. How soon
    // after is the follow benchmark's to measure; here the bound leaves room for a starved
    // recogniser on a loaded machine.
    constexpr double early = 0.3;
    constexpr double late = 4.0;
    std::optional<double> previous;
    EXPECT_GT(steps.front().time - shift, reading.onsets.front() - early) << trace.str();
    // The first words wait until the recogniser has heard enough of the voice to normalise for it.
    EXPECT_LT(steps.front().time - shift, reading.onsets.front() + SpeechDecoder::normalisingSeconds + late)
        << trace.str();
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        if (!timed[i]) {
            continue;
        }
        std::optional<double> passed;
        int before = -1;
        for (const auto& step : steps) {
            if (before < firstTokens[i] && step.cursor >= firstTokens[i]) {
                passed = step.time - shift;
            }
            before = step.cursor;
        }
        ASSERT_TRUE(passed) << sentences[i];
        const double delay = *passed - reading.onsets[i];
        RecordProperty("delay" + std::to_string(i), std::to_string(delay));
        EXPECT_GT(delay, -early) << sentences[i] << "\n" << trace.str();
        EXPECT_LT(delay, late) << sentences[i] << "\n" << trace.str();
        if (previous) {
            EXPECT_GT(*passed, *previous) << sentences[i] << "\n" << trace.str();
        }
        previous = passed;
    }
}

TEST_F(SoundSession, AnUnpluggedMicrophoneGivesWayToTheDefaultInputWhileFollowing) {
    QUILLARO_REQUIRE_SOUND_SERVER();
    test::PrivateSink sink(uniqueName("unplugged"));
    ASSERT_TRUE(sink.isLoaded());
    CuelineSession session(Script("Good evening, and thank you for joining us tonight."), SpeechModel::balanced, tap,
                           services(sink));
    session.refreshInputs();
    ASSERT_TRUE(lists(session, sink.monitor()));
    session.useInput(sink.monitor());
    QCoro::waitFor(session.start());
    ASSERT_TRUE(isRunning(session)) << describe(session.phase());
    ASSERT_EQ(tap.deviceUID(), sink.monitor());

    sink.unload();
    ASSERT_TRUE(test::waitUntil([&] { return !session.preferredInput().has_value(); }));
    EXPECT_FALSE(lists(session, sink.monitor()));
    EXPECT_EQ(tap.deviceUID(), std::nullopt);
    EXPECT_TRUE(tap.isRunning());
    EXPECT_TRUE(isRunning(session)) << describe(session.phase());
    // The default input goes on delivering sound to the tap.
    std::atomic<int> buffers{0};
    tap.addSink("meter", [&](const DetachedAudioBuffer&, const AudioTime&) { ++buffers; });
    EXPECT_TRUE(test::waitUntil([&] { return buffers >= 3; }));
    tap.removeSink("meter");
    session.stop();
    EXPECT_FALSE(tap.isRunning());
}

}  // namespace
}  // namespace quillaro
