// Reading accuracy of the whole following chain, and where it loses the reader. Eight scripts of
// different kinds are read by every English espeak-ng voice (as its own accent and with its +m and
// +f variants) at 130 to 210 words a minute; every reading skips a sentence (four in a row in the
// scripts with a refrain, landing on it), adds an ad-libbed one, repeats the end of a sentence and
// pauses for four seconds. The sound is as a microphone gives it: each sentence at its own level,
// low pink noise throughout (never digital silence), room reverberation in half the readings,
// 16 or 48 kHz, a few in stereo, and one reading of each half also as a copy at the other rate.
//
// The readings are split once, by script and by voice, into a tuning half (BM_FollowTuning:
// scripts 0-3; accents en-us, en-gb, en-gb-scotland, en-gb-x-gbcwmd; no variant, +m1, +m2,
// +m4, +m6, +f1, +f3; en-gb's variants are named after its voice file, "en+m4", since espeak-ng
// drops a variant given to "en-gb") and a held-out half (BM_FollowHeldOut: scripts 4-7; accents en-us-nyc,
// en-gb-x-rp, en-gb-x-gbclan, en-029; +m3, +m5, +m7, +f2, +f4). Changes are decided on the tuning
// half; the held-out half says whether they carry over. bench/follow-accuracy.py runs both in
// parallel and prints their tables.
//
// Each reading is followed as the follow tool does in its fast mode, with each model's recogniser
// and with a recogniser that hears exactly the words spoken (the aligner and session alone), and
// is measured at every tick:
// - within_3: share of ticks whose cursor is within 3 tokens of the voice (during a repeat,
//   of the repeated words or of the place already reached);
// - lag_median_s, lag_p95_s: how long ago the voice left the cursor's token (0 when not behind;
//   during a repeat, the later of its first reading and the repeat, as within_3 does);
// - back_jumps: moves of the cursor more than 3 tokens back that the reading did not make;
// - relock_words: words spoken after a skipped sentence or an ad-lib until the cursor is back
//   within 3 tokens (the worse of the two; 99 when never);
// - first_near_s: seconds from the first word until the cursor is first within 3 tokens (the
//   first seconds of a reading heard as well as the rest);
// - ends_last: whether the cursor ends in the last sentence;
// - wer: the recogniser's word error rate against the spoken words;
// - rtf: the recogniser's processing time over the sound's time, as CPU time of its thread, so
//   the machine's other work does not count.
// Each model follows without adapting to the reader (adapt:0), adapting within the reading from
// nothing (adapt:1), and a second time with what the first reading taught it (adapt:2).
// The voice's place is known because each sentence is synthesised on its own: inside a
// sentence's speech it moves evenly over the sentence's tokens, between sentences it rests on the
// last one spoken, and during an ad-lib on the last script token read.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "FollowRun.h"
#include "SpokenSentence.h"
#include "quillaro/core/Script.h"
#include "quillaro/core/WordNormaliser.h"
#include "quillaro/engine/SpeechDecoder.h"

namespace {

using namespace quillaro;
namespace fs = std::filesystem;

struct ScriptText {
    std::vector<std::string> sentences;
    std::string adlib;
};

const std::vector<ScriptText> scripts{
    // 0: a launch talk.
    {{"Good evening, and thank you for joining us tonight.",
      "We have spent the last year building Quillaro, a tool that listens while you speak.",
      "It keeps the words in front of you, right where your eyes expect them.",
      "There is no scroll speed to set, because there is nothing to guess.",
      "When you pause, the text waits for you.", "When you skip ahead, it finds you again.",
      "Most speakers never notice the screen at all, and that is the point.",
      "Thank you for listening, and enjoy the rest of the evening."},
     "That was really good, by the way."},
    // 1: a feature for the news.
    {{"The weather in the mountains turned early this year.",
      "Snow closed the roads between Zermatt and Grindelwald before the first of November.",
      "Farmers brought their cattle down from the high pastures a month ahead of time.",
      "In the villages, the bakeries stayed open through the night to feed the road crews.",
      "Schools sent the children home at noon, and the buses waited at the square.",
      "By the weekend the passes were clear again, and the trains ran on time.",
      "Nobody remembers a winter that began so suddenly.",
      "Next spring the council will decide whether to build a new tunnel."},
     "I remember that winter very well myself."},
    // 2: a talk with numbers and names.
    {{"Our third quarter results show steady growth in every region.",
      "Revenue rose by eleven percent, while costs stayed flat.",
      "The new service now has more than two million active users.",
      "Priya Ramaswamy hired four hundred engineers and opened two offices in the south.",
      "Customers told us that the mobile app feels faster than ever.",
      "Next year we will focus on reliability, privacy and the speed of our apps.",
      "The board has approved a dividend for every shareholder.",
      "Questions from the audience will follow after a short break."},
     "Honestly, those are numbers we are proud of."},
    // 3: a lecture with a refrain.
    {{"Today we look at how rivers shape the land around them.",
      "A river carries sand and stones from the mountains all the way down to the sea.",
      "Where the water slows down, it drops what it carries, and new land slowly grows.",
      "Over thousands of years a river can cut a valley deeper than any cathedral is tall.",
      "The Colorado did this in the Grand Canyon, and the Danube did it at the Iron Gates.",
      "Remember that water always finds the easiest way down to the sea.",
      "Engineers who build dams must plan for the mud that collects behind the wall.",
      "A reservoir can fill with silt within a century if nobody clears it.",
      "Farmers downstream lose the soil that the floods once brought them every spring.",
      "Remember that water always finds the easiest way down to the sea.",
      "Next week Professor Okonkwo will show us the delta of the Niger, so read chapter two."},
     "Sorry, I have lost my notes for a moment."},
    // 4: a story with a refrain.
    {{"Once upon a time a fisherman named Tomasz lived at the edge of a grey northern sea.",
      "Every morning he rowed out before dawn and every evening he rowed home with his nets.",
      "One winter the fish disappeared, and the village grew hungry and afraid of the spring.",
      "The old women said that the sea had been insulted and would not forgive them soon.",
      "Tomasz did not believe them, but he listened, because he had nothing better to do.",
      "And the wind said nothing, and the waves kept rolling in.",
      "In March he found a bottle on the beach with a letter from a girl in Reykjavik.",
      "She wrote that the fish had come to her island, and that her father was a rich man.",
      "Tomasz wrote back, and for twenty years the two of them shared the news of the sea.",
      "And the wind said nothing, and the waves kept rolling in.",
      "When the fish came home at last, the whole village danced on the harbour wall until morning."},
     "I always loved this part of the story."},
    // 5: a product demo.
    {{"Let me show you how the new Lumetra camera app works.",
      "When you open it, the viewfinder fills the whole screen and the controls fade away.",
      "Tap once to focus, and hold your finger down to lock the exposure.",
      "Swipe left for video, and swipe right for the portrait mode with the blurred background.",
      "The settings live behind the small gear icon in the top corner.",
      "There you can choose four K at sixty frames per second, or save space with ten eighty p.",
      "Every clip is backed up to your account over the network, never over mobile data.",
      "If you share a photo, the location is removed unless you ask to keep it.",
      "The app is free for thirty days, and after that it costs four dollars a month.",
      "Download it today, and tell us what you think."},
     "This is the part everybody asks me about."},
    // 6: a news bulletin with numbers and names.
    {{"Here is the news at six o'clock.",
      "The prime minister, Ingrid Valstad, has announced a new budget of forty two billion.",
      "Most of the money will go to hospitals, schools and the railway between Bergen and Oslo.",
      "Opposition leader Marcus Oyelaran called the plan careless and far too late.",
      "In sport, the national team beat Portugal by three goals to one on Saturday night.",
      "The striker Kenji Watanabe scored twice in the last ten minutes of the match.",
      "Tomorrow will be cold and bright, with temperatures falling to minus eight in the north.",
      "Drivers are asked to take care on the mountain roads after midnight.",
      "That is all from us for now, and the next bulletin will be at nine."},
     "And I can see the rain has started outside."},
    // 7: a wedding speech.
    {{"Good afternoon everyone, and thank you for coming to celebrate with us.",
      "My name is Eleanor, and I have known the bride since we were six years old.",
      "We met on the first day of school, when she shared her sandwich with a crying stranger.",
      "Thirty years later she still shares everything, except the last piece of chocolate.",
      "When she met Dmitri, she called me at two in the morning to tell me he was the one.",
      "I told her to go back to sleep, and she told me I would see.",
      "She was right, as she usually is, and I am very happy to say so in public.",
      "Dmitri, you are kind, patient and funny, and you make her laugh every single day.",
      "Please raise your glasses to the happy couple, and to many years of laughter."},
     "I promised I would not cry, and here we are."},
};

// One reading of a script: who reads, how fast, where it leaves the script, and the sound as the
// microphone gives it.
struct Plan {
    int script;
    std::string voice;
    int wordsPerMinute;
    int skip;         // the first sentence left out
    int skipped;      // how many sentences in a row are left out
    int adlibAfter;   // the sentence the ad-lib follows
    int repeatAfter;  // the sentence whose last four words are said again
    int pauseAfter;   // the sentence followed by four seconds of silence
    int sampleRate;
    double level;   // the reading's loudness; each sentence varies around it
    double noise;   // pink noise level
    bool reverb;    // a room's reverberation
    bool stereo = false;
};

// Tuning half: scripts 0-3 in the tuning voices.
const std::vector<Plan> tuningPlans{
    {0, "en-us", 140, 3, 1, 1, 2, 5, 48000, 0.8, 0.004, false},
    {0, "en+m4", 175, 5, 1, 0, 4, 2, 16000, 0.5, 0.004, true},  // the ad-lib ends in the script's first word
    {0, "en-gb-scotland+f1", 190, 4, 1, 1, 5, 3, 48000, 0.35, 0.008, true, true},
    {0, "en-gb-x-gbcwmd+m2", 155, 2, 1, 5, 1, 6, 16000, 0.9, 0.015, false},
    {1, "en-gb", 140, 2, 1, 4, 1, 5, 16000, 0.7, 0.004, false},
    {1, "en-us+m6", 205, 4, 1, 2, 5, 1, 48000, 0.45, 0.004, true},
    {1, "en-gb-scotland", 165, 3, 1, 5, 2, 4, 16000, 0.6, 0.015, true},
    {1, "en-gb-x-gbcwmd+f3", 130, 5, 1, 1, 3, 2, 48000, 1.0, 0.004, false},
    {2, "en-us+f3", 175, 2, 1, 4, 5, 3, 48000, 0.6, 0.015, false},
    {2, "en+m1", 150, 3, 1, 5, 2, 4, 16000, 0.4, 0.004, true},
    {2, "en-gb-scotland+m2", 210, 5, 1, 2, 4, 1, 48000, 0.8, 0.008, false},
    {2, "en-gb-x-gbcwmd", 185, 4, 1, 0, 6, 2, 16000, 0.5, 0.004, true},
    {3, "en-us+m1", 160, 1, 4, 7, 6, 8, 16000, 0.7, 0.004, false},  // lands on the first refrain
    {3, "en+f1", 180, 3, 1, 6, 8, 1, 48000, 0.5, 0.008, true},
    {3, "en-gb-scotland+m6", 135, 1, 4, 6, 8, 2, 48000, 0.9, 0.004, true},
    {3, "en-gb-x-gbcwmd+m4", 200, 7, 1, 2, 4, 5, 16000, 0.35, 0.015, false},
    // The same readings as the first two, at the other rate.
    {0, "en-us", 140, 3, 1, 1, 2, 5, 16000, 0.8, 0.004, false},
    {0, "en+m4", 175, 5, 1, 0, 4, 2, 48000, 0.5, 0.004, true},
};

// Held-out half: scripts 4-7 in the held-out voices.
const std::vector<Plan> heldOutPlans{
    {4, "en-us-nyc+m3", 160, 1, 4, 7, 6, 8, 16000, 0.7, 0.004, false},  // lands on the first refrain
    {4, "en-gb-x-rp+f2", 185, 3, 1, 6, 8, 1, 48000, 0.5, 0.008, true},
    {4, "en-gb-x-gbclan+m5", 140, 1, 4, 6, 8, 2, 48000, 0.9, 0.004, true},
    {4, "en-029+f4", 205, 7, 1, 2, 4, 5, 16000, 0.35, 0.015, false},
    {5, "en-us-nyc+f4", 145, 3, 1, 1, 2, 5, 48000, 0.8, 0.004, false},
    {5, "en-gb-x-rp+m7", 200, 6, 1, 0, 4, 2, 16000, 0.5, 0.004, true},
    {5, "en-gb-x-gbclan+f2", 170, 4, 1, 7, 5, 3, 48000, 0.35, 0.008, true, true},
    {5, "en-029+m3", 130, 2, 1, 5, 1, 6, 16000, 0.9, 0.015, false},
    {6, "en-us-nyc+m5", 190, 2, 1, 4, 1, 5, 16000, 0.7, 0.004, false},
    {6, "en-gb-x-rp+m3", 175, 4, 1, 2, 5, 1, 48000, 0.45, 0.004, true},
    {6, "en-gb-x-gbclan+m7", 210, 3, 1, 5, 2, 4, 16000, 0.6, 0.015, true},
    {6, "en-029+f2", 155, 5, 1, 1, 3, 2, 48000, 1.0, 0.004, false},
    {7, "en-us-nyc+f2", 135, 2, 1, 4, 5, 3, 48000, 0.6, 0.015, false},
    {7, "en-gb-x-rp+f4", 165, 3, 1, 5, 2, 4, 16000, 0.4, 0.004, true},
    {7, "en-gb-x-gbclan+m3", 195, 5, 1, 2, 4, 1, 48000, 0.8, 0.008, false},
    {7, "en-029+m7", 180, 4, 1, 0, 6, 2, 16000, 0.5, 0.004, true},
    // The same readings as the first two, at the other rate.
    {4, "en-us-nyc+m3", 160, 1, 4, 7, 6, 8, 48000, 0.7, 0.004, false},
    {4, "en-gb-x-rp+f2", 185, 3, 1, 6, 8, 1, 16000, 0.5, 0.008, true},
};

enum class Half { tuning, heldOut };

const std::vector<Plan>& plansOf(Half half) {
    return half == Half::tuning ? tuningPlans : heldOutPlans;
}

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

int tokenCount(const std::string& text) {
    return static_cast<int>(Script(text).tokens().size());
}

std::vector<std::string> spokenTokens(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        for (auto& t : matchTokens(w)) out.push_back(std::move(t));
    }
    return out;
}

// A stretch of speech: script tokens read, or an ad-lib (no tokens), with its time in the sound.
struct Span {
    enum Kind { script, adlib, repeat } kind = script;
    double start = 0, end = 0;
    int firstToken = 0, tokens = 0;
    std::string text;
};

struct Reading {
    std::string text;
    int tokens = 0;
    int lastSentenceStart = 0;
    double wordsPerSecond = 0;
    std::shared_ptr<follow::SoundFile> sound = std::make_shared<follow::SoundFile>();
    std::vector<Span> spans;

    // Where the voice is at a time: the token being read, and the furthest token read so far.
    struct Place {
        int at = -1, reached = -1;
    };
    Place voiceAt(double t) const {
        Place p;
        for (const auto& s : spans) {
            if (t < s.start) break;
            if (s.kind == Span::adlib) {
                p.at = p.reached;
                continue;
            }
            const int last = s.firstToken + s.tokens - 1;
            p.at = t >= s.end ? last
                              : s.firstToken + static_cast<int>(std::floor((t - s.start) / (s.end - s.start) * s.tokens));
            if (s.kind == Span::script) p.reached = std::max(p.reached, p.at);
        }
        return p;
    }
};


// Light pink noise (Paul Kellet's filter over a fixed white noise), the same on every run.
void addPinkNoise(std::vector<float>& samples, double level) {
    std::uint32_t seed = 12345;
    double b0 = 0, b1 = 0, b2 = 0;
    for (auto& s : samples) {
        seed = seed * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed) / 4294967296.0 * 2 - 1;
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        s += static_cast<float>(level * (b0 + b1 + b2 + white * 0.1848) / 3);
    }
}

// A small room's reverberation, through sox; the sound keeps its length.
void addReverb(std::vector<float>& samples, int rate, const fs::path& stem) {
    const std::string dry = stem.string() + "-dry.f32", wet = stem.string() + "-wet.f32";
    std::ofstream(dry, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    const std::string raw = " -t raw -r " + std::to_string(rate) + " -e floating-point -b 32 -c 1 ";
    bench::run("sox -D" + raw + "'" + dry + "'" + raw + "'" + wet + "' reverb 40 50 60");
    std::ifstream in(wet, std::ios::binary);
    std::vector<float> out;
    for (float x = 0; in.read(reinterpret_cast<char*>(&x), sizeof x);) out.push_back(x);
    fs::remove(dry);
    fs::remove(wet);
    if (out.size() == samples.size()) samples = std::move(out);
}

Reading read(Half half, int index) {
    const auto& plan = plansOf(half)[static_cast<std::size_t>(index)];
    const auto& script = scripts[static_cast<std::size_t>(plan.script)];
    const int rate = plan.sampleRate;
    Reading r;
    r.wordsPerSecond = plan.wordsPerMinute / 60.0;
    std::vector<int> firstTokens;
    for (const auto& s : script.sentences) {
        firstTokens.push_back(r.tokens);
        r.tokens += tokenCount(s);
        r.text += s + " ";
    }
    r.lastSentenceStart = firstTokens.back();
    std::vector<float> mono;
    int segment = 0;
    // Each stretch of speech at its own level, as a reader moves before the microphone.
    constexpr double levels[] = {1.0, 0.7, 1.25, 0.85, 0.55, 1.1, 0.9, 1.35};
    const auto stemOf = [&](const std::string& what) {
        // Each run's own files, gone once read: runs at the same time read each other's
        // half-written sound otherwise.
        return folder() / ((half == Half::tuning ? "t" : "h") + std::to_string(index) + "-" + what + "-" +
                           std::to_string(::getpid()));
    };
    const auto say = [&](const std::string& text, Span::Kind kind, int firstToken = 0, int tokens = 0) {
        Span span;
        span.kind = kind;
        span.firstToken = firstToken;
        span.tokens = tokens;
        const auto stem = stemOf(std::to_string(segment));
        const auto level = static_cast<float>(plan.level * levels[static_cast<std::size_t>(index + segment) % 8]);
        ++segment;
        auto s = bench::spokenSentence(text, stem, plan.wordsPerMinute, plan.voice, rate);
        for (const char* end : {".txt", "-voice.wav", ".f32"}) fs::remove(stem.string() + end);
        std::size_t first = 0, last = s.size();
        while (first < last && std::abs(s[first]) < 0.01f) ++first;
        while (last > first && std::abs(s[last - 1]) < 0.01f) --last;
        for (auto& x : s) x *= level;
        const auto offset = static_cast<double>(mono.size());
        span.start = (offset + first) / rate;
        span.end = (offset + last) / rate;
        span.text = text;
        r.spans.push_back(span);
        mono.insert(mono.end(), s.begin(), s.end());
        mono.insert(mono.end(), rate / 4, 0.0f);  // a breath
    };
    for (int i = 0; i < static_cast<int>(script.sentences.size()); ++i) {
        const auto& sentence = script.sentences[static_cast<std::size_t>(i)];
        if (i < plan.skip || i >= plan.skip + plan.skipped)
            say(sentence, Span::script, firstTokens[static_cast<std::size_t>(i)], tokenCount(sentence));
        if (i == plan.repeatAfter) {
            // The sentence's last four words, said again.
            std::istringstream in(sentence);
            std::vector<std::string> words;
            for (std::string w; in >> w;) words.push_back(w);
            std::string phrase;
            for (std::size_t w = words.size() - 4; w < words.size(); ++w) phrase += words[w] + " ";
            const int tokens = tokenCount(phrase);
            say(phrase, Span::repeat, firstTokens[static_cast<std::size_t>(i)] + tokenCount(sentence) - tokens, tokens);
        }
        if (i == plan.adlibAfter) say(script.adlib, Span::adlib);
        if (i == plan.pauseAfter) mono.insert(mono.end(), static_cast<std::size_t>(4 * rate), 0.0f);
    }
    if (plan.reverb) addReverb(mono, rate, stemOf("room"));
    addPinkNoise(mono, plan.noise);
    r.sound->format = {static_cast<double>(rate), plan.stereo ? 2 : 1};
    if (plan.stereo) {
        for (const float s : mono) r.sound->samples.insert(r.sound->samples.end(), {s, s});
    } else {
        r.sound->samples = std::move(mono);
    }
    return r;
}

const Reading& reading(Half half, int index) {
    static std::map<std::pair<Half, int>, Reading> readings;
    auto it = readings.find({half, index});
    if (it == readings.end()) it = readings.emplace(std::pair{half, index}, read(half, index)).first;
    return it->second;
}

// What a recogniser heard and how long it took; shared with the recogniser's thread.
struct Hearing {
    std::mutex lock;
    std::vector<std::string> words;
    double busy = 0;
};

// The model's recogniser, timed, with the words of each ended utterance kept.
class MeasuredRecogniser final : public SpeechRecogniser {
public:
    MeasuredRecogniser(std::unique_ptr<SpeechDecoder> inner, std::shared_ptr<Hearing> hearing)
        : inner_(std::move(inner)), hearing_(std::move(hearing)) {
        inner_->setUtteranceCallback([h = hearing_](const std::vector<std::string>& words) {
            std::lock_guard guard(h->lock);
            for (const auto& w : words)
                for (auto& t : matchTokens(w)) h->words.push_back(std::move(t));
        });
    }
    std::string name() const override { return inner_->name(); }
    void loadModels() override { inner_->loadModels(); }
    void useScript(const std::string& text) override { inner_->useScript(text); }
    void setCursor(int tokenIndex) override { inner_->setCursor(tokenIndex); }
    void useMicrophone(const std::string& key) override { inner_->useMicrophone(key); }
    void appendAudio(const DetachedAudioBuffer& buffer) override {
        timed([&] { inner_->appendAudio(buffer); });
    }
    void processBufferedAudio() override {
        timed([&] { inner_->processBufferedAudio(); });
    }
    std::string finish() override { return inner_->finish(); }
    void reset() override { inner_->reset(); }
    void cleanUp() override { inner_->cleanUp(); }
    void setPartialCallback(PartialCallback callback) override { inner_->setPartialCallback(std::move(callback)); }
    std::string currentText() const override { return inner_->currentText(); }

private:
    static double threadSeconds() {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    template <class F>
    void timed(F f) {
        const double t0 = threadSeconds();
        f();
        const double took = threadSeconds() - t0;
        std::lock_guard guard(hearing_->lock);
        hearing_->busy += took;
    }

    std::unique_ptr<SpeechDecoder> inner_;
    std::shared_ptr<Hearing> hearing_;
};

// A recogniser that hears exactly what was said: each word once its speech has ended (the words
// of a span spread evenly over it), so the chain behind the recogniser is measured alone.
class TrueWords final : public SpeechRecogniser {
public:
    explicit TrueWords(const Reading& reading) {
        for (const auto& s : reading.spans) {
            std::istringstream in(s.text);
            std::vector<std::string> words;
            for (std::string w; in >> w;) words.push_back(w);
            for (std::size_t i = 0; i < words.size(); ++i)
                timed_.push_back({s.start + (s.end - s.start) * static_cast<double>(i + 1) / static_cast<double>(words.size()), words[i]});
        }
    }
    std::string name() const override { return "true words"; }
    void loadModels() override {}
    void useScript(const std::string&) override {}
    void appendAudio(const DetachedAudioBuffer& buffer) override {
        heard_ += static_cast<double>(buffer.frameLength()) / buffer.format().sampleRate;
    }
    void processBufferedAudio() override {
        std::string text;
        std::size_t count = 0;
        while (count < timed_.size() && timed_[count].first <= heard_) ++count;
        for (std::size_t i = count > 24 ? count - 24 : 0; i < count; ++i) text += timed_[i].second + " ";
        if (text != published_ && onPartial_) onPartial_(text);
        published_ = text;
    }
    std::string finish() override { return published_; }
    void reset() override {}
    void cleanUp() override {}
    void setPartialCallback(PartialCallback callback) override { onPartial_ = std::move(callback); }
    std::string currentText() const override { return published_; }

private:
    std::vector<std::pair<double, std::string>> timed_;
    double heard_ = 0;
    std::string published_;
    PartialCallback onPartial_;
};

double wordErrorRate(const std::vector<std::string>& reference, const std::vector<std::string>& heard) {
    std::vector<std::size_t> previous(heard.size() + 1), current(heard.size() + 1);
    for (std::size_t j = 0; j <= heard.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= reference.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= heard.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                   previous[j - 1] + (reference[i - 1] == heard[j - 1] ? 0 : 1)});
        std::swap(previous, current);
    }
    return reference.empty() ? 0 : static_cast<double>(previous[heard.size()]) / static_cast<double>(reference.size());
}

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())))];
}

// The models, then the true words as the fourth.
constexpr int trueWords = 3;

// A store of speaker adaptations of its own for one measured reading, gone after it.
struct AdaptationStore {
    fs::path path;
    explicit AdaptationStore(const std::string& name)
        : path(folder() / ("adapt-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
    }
    ~AdaptationStore() { fs::remove_all(path); }
};

void followReading(benchmark::State& state, Half half) {
    application();
    const int index = static_cast<int>(state.range(0));
    const int model = static_cast<int>(state.range(1));
    const int adapting = static_cast<int>(state.range(2));
    const auto& r = reading(half, index);
    const auto& plan = plansOf(half)[static_cast<std::size_t>(index)];
    state.SetLabel("script " + std::to_string(plan.script) + " " + plan.voice + " " + std::to_string(plan.wordsPerMinute) +
                   " wpm " + std::to_string(plan.sampleRate / 1000) + (plan.stereo ? " kHz stereo" : " kHz") +
                   (plan.reverb ? " reverb" : ""));
    const auto hearing = std::make_shared<Hearing>();
    follow::FollowOptions options;
    options.model = model == trueWords ? SpeechModel::balanced : allCases<SpeechModel>()[static_cast<std::size_t>(model)];
    options.fast = true;
    const AdaptationStore store(std::to_string(index) + "-" + std::to_string(model));
    const auto adaptations = adapting == 0 ? std::nullopt : std::optional<fs::path>(store.path);
    options.recogniser = [&, model](SpeechModel m) -> std::unique_ptr<SpeechRecogniser> {
        if (model == trueWords) return std::make_unique<TrueWords>(r);
        return std::make_unique<MeasuredRecogniser>(SpeechDecoder::forModel(m, adaptations), hearing);
    };
    if (adapting == 2) {
        // The first reading, unmeasured, leaves its transform in the store.
        follow::followSound(r.text, r.sound, options, [](const follow::FollowRecord&) {});
        std::lock_guard guard(hearing->lock);
        hearing->words.clear();
        hearing->busy = 0;
    }

    const double speechStart = r.spans.front().start, speechEnd = r.spans.back().end;
    // When the voice first and last reached each token, for the lag; the events after which the
    // reader must be found again.
    std::vector<double> firstAt(static_cast<std::size_t>(r.tokens) + 1, -1), lastAt = firstAt;
    std::vector<double> returns;
    for (std::size_t i = 1; i < r.spans.size(); ++i) {
        const auto& before = r.spans[i - 1];
        const bool afterSkip = r.spans[i].kind == Span::script && before.kind == Span::script &&
                               r.spans[i].firstToken > before.firstToken + before.tokens;
        if (afterSkip || (r.spans[i].kind == Span::script && before.kind == Span::adlib)) returns.push_back(r.spans[i].start);
    }
    std::vector<double> lags, relockAt(returns.size(), -1);
    double firstNear = -1;
    int ticks = 0, near = 0, backJumps = 0, lastCursor = -1, previousCursor = -1, previousVoice = -1;
    for (auto _ : state) {
        follow::followSound(r.text, r.sound, options, [&](const follow::FollowRecord& rec) {
            if (rec.partial) return;
            const auto voice = r.voiceAt(rec.time);
            for (int j = 0; j <= voice.reached; ++j)
                if (firstAt[static_cast<std::size_t>(j)] < 0) firstAt[static_cast<std::size_t>(j)] = rec.time;
            for (int j = previousVoice + 1; j <= voice.at; ++j) lastAt[static_cast<std::size_t>(j)] = rec.time;
            if (voice.at >= 0 && voice.at < previousVoice) lastAt[static_cast<std::size_t>(voice.at)] = rec.time;
            previousVoice = voice.at;
            const int c = rec.cursor;
            if (c < previousCursor - 3) {
                bool repeating = false;
                for (const auto& s : r.spans)
                    repeating = repeating || (s.kind == Span::repeat && rec.time >= s.start && rec.time <= s.end + 3);
                backJumps += repeating ? 0 : 1;
            }
            previousCursor = c;
            lastCursor = c;
            if (rec.time < speechStart || rec.time > speechEnd) return;
            const bool isNear = std::abs(c - voice.at) <= 3 || std::abs(c - voice.reached) <= 3;
            ++ticks;
            near += isNear;
            if (firstNear < 0 && isNear && c >= 0) firstNear = rec.time - speechStart;
            // A cursor that follows a repeat back is as far behind as the repeat's voice.
            const double left = c + 1 <= voice.at ? lastAt[static_cast<std::size_t>(c + 1)] : rec.time;
            lags.push_back(rec.time - left);
            for (std::size_t e = 0; e < returns.size(); ++e)
                if (relockAt[e] < 0 && rec.time >= returns[e] && isNear) relockAt[e] = rec.time;
        });
    }
    double relockWords = 0;
    for (std::size_t e = 0; e < returns.size(); ++e)
        relockWords = std::max(relockWords, relockAt[e] < 0 ? 99 : (relockAt[e] - returns[e]) * r.wordsPerSecond);
    std::vector<std::string> spoken;
    for (const auto& s : r.spans)
        for (auto& t : spokenTokens(s.text)) spoken.push_back(std::move(t));
    std::lock_guard guard(hearing->lock);
    state.counters["within_3"] = static_cast<double>(near) / ticks;
    state.counters["ticks"] = ticks;
    state.counters["lag_median_s"] = quantile(lags, 0.5);
    state.counters["lag_p95_s"] = quantile(lags, 0.95);
    state.counters["back_jumps"] = backJumps;
    state.counters["relock_words"] = relockWords;
    state.counters["first_near_s"] = firstNear < 0 ? 99 : firstNear;
    state.counters["ends_last"] = lastCursor >= r.lastSentenceStart ? 1 : 0;
    state.counters["wer"] = model == trueWords ? 0 : wordErrorRate(spoken, hearing->words);
    state.counters["rtf"] = hearing->busy / r.sound->seconds();
    state.counters["sound_s"] = r.sound->seconds();
    state.counters["adapted"] = fs::exists(store.path) && !fs::is_empty(store.path) ? 1 : 0;
}

void BM_FollowTuning(benchmark::State& state) {
    followReading(state, Half::tuning);
}
void BM_FollowHeldOut(benchmark::State& state) {
    followReading(state, Half::heldOut);
}

void everyReading(benchmark::internal::Benchmark* b, Half half) {
    std::vector<std::int64_t> readings(plansOf(half).size());
    for (std::size_t i = 0; i < readings.size(); ++i) readings[i] = static_cast<std::int64_t>(i);
    b->ArgsProduct({readings, {0, 1, 2}, {0, 1, 2}})
        ->ArgNames({"reading", "model", "adapt"})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (const auto reading : readings) b->Args({reading, trueWords, 0});
}
BENCHMARK(BM_FollowTuning)->Apply([](benchmark::internal::Benchmark* b) { everyReading(b, Half::tuning); });
BENCHMARK(BM_FollowHeldOut)->Apply([](benchmark::internal::Benchmark* b) { everyReading(b, Half::heldOut); });

}  // namespace
