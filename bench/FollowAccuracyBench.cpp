// Reading accuracy of the whole following chain: scripts read by espeak-ng at two rates are
// followed as the follow tool does in its fast mode, and at each tick the cursor (and the smooth
// position) is compared with where the voice is. Sentences are synthesised one by one, so the
// voice's place is known: inside a sentence's speech it moves evenly over the sentence's tokens;
// between sentences it rests on the last one spoken.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FollowRun.h"
#include "SpokenSentence.h"
#include "quillaro/core/Script.h"

namespace {

using namespace quillaro;
namespace fs = std::filesystem;

const std::vector<std::vector<std::string>> scripts{
    {"Good evening, and thank you for joining us tonight.",
     "We have spent the last year building a tool that listens while you speak.",
     "It keeps the words in front of you, right where your eyes expect them.",
     "When you pause, the text waits for you.", "When you skip ahead, it finds you again.",
     "Thank you for listening, and enjoy the rest of the evening."},
    {"The weather in the mountains turned early this year.",
     "Snow closed the northern roads before the first of November.",
     "Farmers brought their cattle down from the high pastures a month ahead of time.",
     "In the villages, the bakeries stayed open through the night to feed the road crews.",
     "By the weekend the passes were clear again, and the buses ran on time."},
    {"Our third quarter results show steady growth in every region.",
     "Revenue rose by eleven percent, while costs stayed flat.",
     "The new service now has more than two million active users.",
     "We hired four hundred engineers and opened two offices in the south.",
     "Next year we will focus on reliability, privacy and the speed of our apps.",
     "Questions from the audience will follow after a short break."},
};

const fs::path& folder() {
    static const fs::path dir = [] {
        auto d = fs::temp_directory_path() / "quillaro-follow-bench";
        fs::create_directories(d);
        // The chain installs its speech model under the data folder: keep it out of the user's.
        ::setenv("XDG_DATA_HOME", (d / "data").c_str(), 1);
        return d;
    }();
    return dir;
}

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "bench-FollowAccuracyBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

struct SentenceSpan {
    double start = 0, end = 0;  // seconds of speech
    int firstToken = 0, tokens = 0;
};

struct Reading {
    std::string text;
    std::shared_ptr<follow::SoundFile> sound = std::make_shared<follow::SoundFile>();
    std::vector<SentenceSpan> sentences;

    // The token being spoken at a time; -1 before the first word.
    double voiceAt(double t) const {
        double at = -1;
        for (const auto& s : sentences) {
            if (t < s.start) break;
            at = t >= s.end ? s.firstToken + s.tokens - 1
                            : s.firstToken + std::floor((t - s.start) / (s.end - s.start) * s.tokens);
        }
        return at;
    }
};

Reading read(const std::vector<std::string>& sentences, int wordsPerMinute) {
    constexpr int rate = 48000;
    Reading r;
    r.sound->format = {rate, 1};
    int token = 0;
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const auto stem = folder() / ("s" + std::to_string(&sentences - scripts.data()) + "-" +
                                      std::to_string(wordsPerMinute) + "-" + std::to_string(i));
        const auto s = bench::spokenSentence(sentences[i], stem, wordsPerMinute);
        std::size_t first = 0, last = s.size();
        while (first < last && std::abs(s[first]) < 0.01f) ++first;
        while (last > first && std::abs(s[last - 1]) < 0.01f) --last;
        const auto offset = static_cast<double>(r.sound->samples.size());
        const int tokens = static_cast<int>(Script(sentences[i]).tokens().size());
        r.sentences.push_back({(offset + first) / rate, (offset + last) / rate, token, tokens});
        token += tokens;
        r.sound->samples.insert(r.sound->samples.end(), s.begin(), s.end());
        r.sound->samples.insert(r.sound->samples.end(), rate / 4, 0.0f);  // a breath
        r.text += sentences[i] + (i + 1 < sentences.size() ? " " : "\n");
    }
    return r;
}

void BM_FollowAccuracy(benchmark::State& state) {
    application();
    const auto& sentences = scripts[static_cast<std::size_t>(state.range(0))];
    const auto reading = read(sentences, static_cast<int>(state.range(1)));
    double cursorShare = 0, positionShare = 0;
    for (auto _ : state) {
        int ticks = 0, cursorNear = 0, positionNear = 0;
        follow::followSound(reading.text, reading.sound, follow::FollowOptions{.fast = true},
                            [&](const follow::FollowRecord& r) {
                                if (r.partial || r.time < reading.sentences.front().start ||
                                    r.time > reading.sentences.back().end) {
                                    return;
                                }
                                const double voice = reading.voiceAt(r.time);
                                ++ticks;
                                cursorNear += std::abs(r.cursor - voice) <= 3;
                                positionNear += std::abs(r.position - voice) <= 3;
                            });
        cursorShare = static_cast<double>(cursorNear) / ticks;
        positionShare = static_cast<double>(positionNear) / ticks;
    }
    state.counters["cursor_within_3"] = cursorShare;
    state.counters["position_within_3"] = positionShare;
    state.counters["sound_s"] = reading.sound->seconds();
}
BENCHMARK(BM_FollowAccuracy)
    ->ArgsProduct({{0, 1, 2}, {150, 200}})
    ->ArgNames({"script", "wpm"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
