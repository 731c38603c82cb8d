// The recogniser's three configurations on a 60-second espeak-ng reading: the real-time factor
// (processing time over sound time, at the session's 60 ms processing interval), the delay from
// the end of a sentence's last word to its first appearance in a partial transcript, and the
// share of the script's words heard. As the session would, it tells the recogniser the reader's
// place: the end of each sentence whose last word has shown.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SpokenSentence.h"
#include "quillaro/core/Script.h"
#include "quillaro/engine/RecogniserConfig.h"
#include "quillaro/engine/SpeechDecoder.h"
#include "quillaro/engine/SpeechModel.h"
#include "quillaro/engine/SpeechModelInstaller.h"

namespace {

using namespace quillaro;
namespace fs = std::filesystem;

const std::vector<std::string> sentences{
    "Good evening, and thank you for joining us tonight.",
    "We have spent the last year building a tool that listens while you speak.",
    "It keeps the words in front of you, right where your eyes expect them.",
    "There is no scroll speed to set, because there is nothing to guess.",
    "When you pause, the text waits for you.",
    "When you skip ahead, it finds you again.",
    "Most speakers never notice the screen at all, and that is the point.",
    "They look at the camera, they tell their story, and the words simply follow.",
    "Tonight I want to show you how it works, and why it matters.",
    "First, a script is only a plan, and every good talk departs from it.",
    "So the reader has to forgive you when you improvise a line or two.",
    "We measured every step, from the microphone to the moment a word appears.",
    "Third, everything happens on your own computer, and nothing leaves it.",
    "Your voice is heard, matched and forgotten within a fraction of a second.",
    "Thank you for listening, and enjoy the rest of the evening.",
};

std::string lastWord(const std::string& sentence) {
    std::string w, last;
    for (char c : sentence + " ") {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') {
            w.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        } else if (!w.empty()) {
            last = w;
            w.clear();
        }
    }
    return last;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

// The reading, sentence by sentence at 48 kHz mono, with the end of each sentence's speech.
struct Reading {
    std::vector<float> samples;
    std::vector<double> speechEnds;  // seconds
    std::vector<int> lastTokens;     // each sentence's last script token
    std::string text;
};

const Reading& reading() {
    static const Reading r = [] {
        Reading out;
        const fs::path dir = fs::temp_directory_path() / "quillaro-speech-bench";
        fs::create_directories(dir);
        for (std::size_t i = 0; i < sentences.size(); ++i) {
            const auto s = bench::spokenSentence(sentences[i], dir / ("s" + std::to_string(i)), 175);
            // The speech ends at the last sample above the noise floor; the rest is the voice's
            // own trailing silence.
            std::size_t end = s.size();
            while (end > 0 && std::abs(s[end - 1]) < 0.01f) {
                --end;
            }
            out.speechEnds.push_back(static_cast<double>(out.samples.size() + end) / 48000.0);
            out.samples.insert(out.samples.end(), s.begin(), s.end());
            out.samples.insert(out.samples.end(), 48000 / 4, 0.0f);  // a breath between sentences
            out.text += sentences[i] + " ";
            out.lastTokens.push_back(static_cast<int>(Script(out.text).tokens().size()) - 1);
        }
        return out;
    }();
    return r;
}

void readAloud(benchmark::State& state, SpeechModel model) {
    const auto& r = reading();
    const fs::path models = fs::temp_directory_path() / "quillaro-speech-bench" / "models";
    SpeechDecoder decoder(RecogniserConfig::of(model), models, SpeechModelInstaller::packagedSource());
    decoder.loadModels();
    decoder.useScript(r.text);

    const double duration = static_cast<double>(r.samples.size()) / 48000.0;
    double busy = 0;
    std::vector<double> delays;
    std::set<std::string> heard;
    for (auto _ : state) {
        decoder.reset();
        decoder.setCursor(0);
        busy = 0;
        delays.clear();
        heard.clear();
        double fed = 0;
        std::size_t next = 0;  // the next sentence whose last word is awaited
        decoder.setPartialCallback([&](const std::string& text) {
            const auto w = words(text);
            heard.insert(w.begin(), w.end());
            // A sentence's last word counts once it is among the partial's last three words.
            while (next < sentences.size() && fed >= r.speechEnds[next]) {
                const auto target = lastWord(sentences[next]);
                const auto from = w.size() > 3 ? w.end() - 3 : w.begin();
                if (std::find(from, w.end(), target) == w.end()) {
                    break;
                }
                delays.push_back(fed - r.speechEnds[next]);
                decoder.setCursor(r.lastTokens[next]);
                ++next;
            }
            // Give up on a word not seen within 3 s: it was misheard.
            while (next < sentences.size() && fed > r.speechEnds[next] + 3.0) {
                ++next;
            }
        });
        const std::size_t frames = 2048;
        double sinceProcess = 0;
        for (std::size_t at = 0; at + frames <= r.samples.size(); at += frames) {
            const auto buffer = DetachedAudioBuffer::copying(
                CapturedAudio{{48000, 1}, static_cast<std::int64_t>(frames), r.samples.data() + at});
            const auto t0 = std::chrono::steady_clock::now();
            decoder.appendAudio(*buffer);
            busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            fed += frames / 48000.0;
            sinceProcess += frames / 48000.0;
            // The pump's 60 ms cadence, in sound time.
            if (sinceProcess >= 0.06) {
                sinceProcess = 0;
                const std::size_t timedBefore = delays.size();
                const auto t1 = std::chrono::steady_clock::now();
                decoder.processBufferedAudio();
                const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
                busy += took;
                // A word found by this call shows once the call has returned.
                for (std::size_t i = timedBefore; i < delays.size(); ++i) {
                    delays[i] += took;
                }
            }
        }
        decoder.finish();
    }
    std::sort(delays.begin(), delays.end());
    std::set<std::string> scriptWords;
    for (const auto& s : sentences) {
        std::string w;
        for (char c : s + " ") {
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') {
                w.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            } else if (!w.empty()) {
                scriptWords.insert(w);
                w.clear();
            }
        }
    }
    const auto found = std::count_if(scriptWords.begin(), scriptWords.end(), [&](const auto& w) { return heard.count(w); });
    state.counters["seconds"] = duration;
    state.counters["rtf"] = busy / duration;
    state.counters["delay_median_ms"] = delays.empty() ? -1 : 1000 * delays[delays.size() / 2];
    state.counters["delay_p90_ms"] = delays.empty() ? -1 : 1000 * delays[delays.size() * 9 / 10];
    state.counters["words_timed"] = static_cast<double>(delays.size());
    state.counters["heard_share"] = static_cast<double>(found) / static_cast<double>(scriptWords.size());
}

}  // namespace

BENCHMARK_CAPTURE(readAloud, lowLatency, SpeechModel::lowLatency)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readAloud, balanced, SpeechModel::balanced)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readAloud, accurate, SpeechModel::accurate)->Iterations(1)->Unit(benchmark::kMillisecond);
