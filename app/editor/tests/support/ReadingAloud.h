#pragma once

// A script of a few paragraphs read aloud by espeak-ng into a microphone of the test's own on the
// test sound server, for the editor's end-to-end tests: the script, each paragraph's first token
// and text offset, the reading with each paragraph's voice onset, and when a trace of the reading
// (the stage's line, the page's spoken word) passed each paragraph.

#include <QProcess>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "EditorViewRig.h"
#include "SoundTestSupport.h"
#include "quillaro/core/Script.h"
#include "quillaro/display/QtDisplaySystem.h"
#include "quillaro/engine/AudioTap.h"

namespace quillaro::test {

// How far a trace may be from the voice when it reaches a paragraph: not before the paragraph's
// first word is heard (less a little, for the aligner's look-ahead on a short line), and no later
// than `late` after it. The opening paragraph is not timed: the recogniser's first words flip
// between script words until it has heard enough of the voice. How soon is the follow benchmark's
// to measure; the late limit leaves room for a recogniser starved on a loaded machine.
inline constexpr double earlyLimit = 0.5;
inline constexpr double lateLimit = 4.0;

struct ReadingAloud {
    // The opening paragraph is longer than the aligner's look-ahead, so the cursor settles in it.
    std::vector<std::vector<std::string>> paragraphs{
        {"Good evening, and thank you for joining us tonight.",
         "We spent the last year building a tool that listens while you speak.",
         "It keeps the words in front of you, right where your eyes expect them.",
         "There is no scroll speed to set, because there is nothing to guess."},
        {"When you skip ahead, it finds you again.",
         "Most speakers never notice the screen at all, and that is the point."},
        {"They look at the camera, they tell their story, and the words follow."},
        {"Tonight I want to show you how it works, and why it matters.",
         "Thank you for listening, and enjoy the rest of the evening."},
    };
    std::string text;
    std::vector<int> firstTokens;
    std::vector<int> firstOffsets;  // UTF-16
    SentenceReading reading;
    std::vector<double> onsets;  // each paragraph's voice, seconds into the reading
    double loudInReading = 0;
    PrivateSink sink{"quillaro_editor_" + std::to_string(::getpid())};

    static constexpr float loud = 0.2f;

    ReadingAloud() {
        std::vector<std::string> sentences;
        std::vector<bool> opens;
        int tokens = 0;
        for (const auto& paragraph : paragraphs) {
            firstTokens.push_back(tokens);
            firstOffsets.push_back(int(QString::fromStdString(text).size()));
            for (const auto& sentence : paragraph) {
                sentences.push_back(sentence);
                opens.push_back(&sentence == &paragraph.front());
                tokens += int(Script(sentence).tokens().size());
                text += sentence + (&sentence == &paragraph.back() ? "\n\n" : " ");
            }
        }
        reading = readSentences(sentences, scratch("editor-reading-" + std::to_string(::getpid())));
        for (std::size_t i = 0; i < sentences.size(); ++i)
            if (opens[i]) onsets.push_back(reading.onsets[i]);
        const auto samples = floatSamples(reading.wav);
        const auto first = std::find_if(samples.begin(), samples.end(), [](float x) { return std::abs(x) > loud; });
        loudInReading = double(first - samples.begin()) / 48000.0;
    }

    // Plays the reading into the sink; returns once it has played and the recogniser has had
    // time for the last words. `halfway` runs in the middle of it. The tap tells when the voice
    // reached it, so that traces are timed against the reading.
    bool play(AudioTap& tap, const std::function<void()>& halfway) {
        tap.addSink("meter", [this](const DetachedAudioBuffer& buffer, const AudioTime&) {
            const auto heard = buffer.interleaved();
            if (loudAtTap < 0 && std::any_of(heard.begin(), heard.end(), [](float x) { return std::abs(x) > loud; }))
                loudAtTap = now();
        });
        QProcess player;
        player.start("paplay", {"-d", QString::fromStdString(sink.name()), QString::fromStdString(reading.wav.string())});
        if (!player.waitForStarted()) return false;
        pause(reading.duration / 2);
        if (halfway) halfway();
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(reading.duration + 20);
        while (player.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < end) pause(0.05);
        pause(2.5);  // the last words' way through the recogniser
        tap.removeSink("meter");
        return loudAtTap > 0;
    }

    // Seconds since this object was made.
    double now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(); }

    struct Step {
        double time;  // now()
        int value;
    };
    // Whether the trace (a value that grows with the reading: a line, a text offset) passed each
    // threshold in order, the last at the end, each on time after the first; else what went wrong.
    std::string check(const std::vector<Step>& steps, const std::vector<int>& thresholds) const {
        const double shift = loudAtTap - loudInReading;
        std::ostringstream trace;
        for (const Step& step : steps) trace << step.time - shift << "s:" << step.value << " ";
        if (steps.empty()) return "the trace never moved";
        if (steps.back().value < thresholds.back()) return "ended before the last paragraph: " + trace.str();
        std::optional<double> previous;
        for (std::size_t p = 0; p < thresholds.size(); ++p) {
            std::optional<double> passed;
            int before = -1;
            for (const Step& step : steps) {
                if (before < thresholds[p] && step.value >= thresholds[p]) passed = step.time - shift;
                before = step.value;
            }
            const std::string which = "paragraph " + std::to_string(p + 1);
            if (!passed) return which + " never reached: " + trace.str();
            if (previous && *passed <= *previous) return which + " out of order: " + trace.str();
            previous = passed;
            if (p == 0) continue;
            const double delay = *passed - onsets[p];
            std::printf("%s reached %.2f s after its voice began\n", which.c_str(), delay);
            if (delay <= -earlyLimit || delay >= lateLimit) return which + " off time: " + trace.str();
        }
        return {};
    }

private:
    static void pause(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
    std::atomic<double> loudAtTap{-1};
};

// An editor on the real screens whose real session hears the reading through its sink.
struct ListeningRig : EditorViewRig {
    explicit ListeningRig(const ReadingAloud& aloud) : EditorViewRig(options(aloud)) {
        session->refreshInputs();
        session->useInput(aloud.sink.monitor());
    }

private:
    static EditorViewOptions options(const ReadingAloud& aloud) {
        EditorViewOptions options;
        options.scripts = {{"Talk.txt", aloud.text}};
        options.realSpeech = true;
        options.extraInput = aloud.sink.monitor();
        options.screens = std::make_unique<QtDisplaySystem>();
        return options;
    }
};

}  // namespace quillaro::test
