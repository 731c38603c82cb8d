// The PocketSphinx recogniser on espeak-ng readings of a known paragraph.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "SoundTestSupport.h"
#include "quillaro/core/Script.h"
#include "quillaro/engine/RecogniserConfig.h"
#include "quillaro/engine/SpeechDecoder.h"
#include "quillaro/engine/SpeechModel.h"
#include "quillaro/engine/SpeechModelInstaller.h"
#include "quillaro/platform/Error.h"

namespace quillaro {
namespace {

const std::string paragraph =
    "Good evening, and thank you for joining us tonight. There is no scroll speed to set, because there is "
    "nothing to guess. When you pause, the text waits for you. When you skip ahead, it finds you again.";

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string w;
    for (char c : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') {
            w.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        } else if (!w.empty()) {
            out.push_back(w);
            w.clear();
        }
    }
    return out;
}

struct Reading {
    std::vector<std::string> partials;
    // Seconds of sound given to the decoder when each partial came.
    std::vector<double> partialSeconds;
    std::string final;
};

// Feeds the WAV in 2048-frame buffers as the tap would, processing every three buffers.
Reading read(SpeechDecoder& decoder, const std::filesystem::path& wav, int channels) {
    Reading r;
    double fed = 0;
    decoder.setPartialCallback([&](const std::string& text) {
        r.partials.push_back(text);
        r.partialSeconds.push_back(fed);
    });
    const auto samples = test::floatSamples(wav);
    const std::size_t step = 2048 * static_cast<std::size_t>(channels);
    int n = 0;
    for (std::size_t at = 0; at + step <= samples.size(); at += step) {
        const auto buffer = DetachedAudioBuffer::copying(CapturedAudio{{48000, channels}, 2048, samples.data() + at});
        decoder.appendAudio(*buffer);
        fed += 2048.0 / 48000;
        if (++n % 3 == 0) {
            decoder.processBufferedAudio();
        }
    }
    r.final = decoder.finish();
    return r;
}

// The final words of every utterance of a mono reading, each with a space on both sides.
// The balanced model's decoder, its models installed under `folder` and `script` in use.
struct BalancedDecoder {
    BalancedDecoder(const std::filesystem::path& folder, const std::string& script)
        : decoder(RecogniserConfig::of(SpeechModel::balanced), folder / "models", SpeechModelInstaller::packagedSource()) {
        decoder.loadModels();
        decoder.useScript(script);
    }
    SpeechDecoder decoder;
};

std::string utteranceWords(SpeechDecoder& decoder, const std::filesystem::path& wav) {
    std::string heard = " ";
    decoder.setUtteranceCallback([&](const std::vector<std::string>& words) {
        for (const auto& w : words) {
            heard += w + " ";
        }
    });
    read(decoder, wav, 1);
    return heard;
}

// The share of the text's distinct words heard in some partial.
double heardShare(const Reading& r, const std::string& text = paragraph) {
    std::set<std::string> heard;
    for (const auto& p : r.partials) {
        for (auto& w : words(p)) {
            heard.insert(w);
        }
    }
    const auto expected = words(text);
    const std::set<std::string> distinct(expected.begin(), expected.end());
    const auto found = std::count_if(distinct.begin(), distinct.end(), [&](const auto& w) { return heard.count(w); });
    return static_cast<double>(found) / static_cast<double>(distinct.size());
}

// Each case has its own folder: CTest runs the cases as separate processes, side by side.
class SpeechDecoderTest : public ::testing::TestWithParam<SpeechModel> {
protected:
    void SetUp() override {
        // Named for the test as well as the model: the cases of one model run side by side too.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        folder = test::scratch("decoder-" + name);
        wav = test::speechWav(paragraph, folder, "paragraph", 48000, 2);
    }
    std::filesystem::path folder;
    std::filesystem::path wav;
};

TEST_P(SpeechDecoderTest, PartialsGrowAndHoldMostOfTheReadParagraph) {
    SpeechDecoder decoder(RecogniserConfig::of(GetParam()), folder / "models", SpeechModelInstaller::packagedSource());
    decoder.loadModels();
    decoder.useScript(paragraph);
    const auto reading = read(decoder, wav, 2);

    ASSERT_GT(reading.partials.size(), 10u);
    // Within an utterance a partial extends the one before it most of the time.
    int grew = 0;
    for (std::size_t i = 1; i < reading.partials.size(); ++i) {
        grew += words(reading.partials[i]).size() >= words(reading.partials[i - 1]).size();
    }
    EXPECT_GT(grew, static_cast<int>(reading.partials.size() * 3 / 4));
    EXPECT_GE(heardShare(reading), 0.7) << reading.final;
    // Utterances restart, so no partial carries the whole paragraph.
    for (const auto& p : reading.partials) {
        EXPECT_LT(words(p).size(), words(paragraph).size());
    }
    EXPECT_FALSE(reading.final.empty());
}

TEST_P(SpeechDecoderTest, TheFirstWordsPublishedAreTheOpeningsOwn) {
    // A fresh decoder has not heard this voice yet: what it hears before it has normalised for
    // the voice is not published, since one wrong word can place the reader far off.
    SpeechDecoder decoder(RecogniserConfig::of(GetParam()), folder / "models", SpeechModelInstaller::packagedSource());
    decoder.loadModels();
    decoder.useScript(paragraph);
    const auto reading = read(decoder, wav, 2);
    ASSERT_FALSE(reading.partials.empty());
    const auto opening = words("Good evening, and thank you for joining us tonight.");
    for (const auto& w : words(reading.partials.front())) {
        EXPECT_NE(std::find(opening.begin(), opening.end(), w), opening.end()) << reading.partials.front();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, SpeechDecoderTest,
                         ::testing::Values(SpeechModel::lowLatency, SpeechModel::balanced, SpeechModel::accurate),
                         [](const auto& info) { return std::string(rawValue(info.param)); });

TEST(SpeechDecoder, HearsABritishReaderAsWellAsAnAmericanOne) {
    // The dictionary is American; a British reader says "after", "last" and "weather" otherwise.
    const auto folder = test::scratch("decoder-british");
    const std::string text =
        "After the last winter, the farmers remember the weather. Nobody remembers a winter that began so early. "
        "Next year the council will decide whether to build a new tunnel before the first of November.";
    const auto wav = test::speechWav(text, folder, "british", 48000, 1, 160, "en-gb");
    BalancedDecoder loaded(folder, text);
    SpeechDecoder& decoder = loaded.decoder;
    const auto reading = read(decoder, wav, 1);
    EXPECT_GE(heardShare(reading, text), 0.75) << reading.final;
}

TEST(SpeechDecoder, HearsTheOpenVowelOfABritishReader) {
    // A British "ran" or "thank" has a vowel the American model does not hear as its own "a":
    // without the British variant, "trains ran on time" is heard as "trains on time".
    const auto folder = test::scratch("decoder-british-vowel");
    const std::string text =
        "By the weekend the passes were clear again, and the trains ran on time. Thank you for listening, and "
        "we have spent the last year building that.";
    const auto wav = test::speechWav(text, folder, "british", 48000, 1, 140, "en-gb");
    BalancedDecoder loaded(folder, text);
    SpeechDecoder& decoder = loaded.decoder;
    const auto heard = utteranceWords(decoder, wav);
    for (const char* phrase : {" trains ran on time ", " thank you ", " we have spent "}) {
        EXPECT_NE(heard.find(phrase), std::string::npos) << phrase << "|" << heard;
    }
}

TEST(SpeechDecoder, HearsAReadingUnderNoise) {
    // Scoring the decoder's default four Gaussians a frame, a reading under pink noise lost whole
    // phrases to other words.
    const auto folder = test::scratch("decoder-noise");
    const std::string text =
        "Our third quarter results show steady growth in every region. Revenue rose by eleven percent, while costs "
        "stayed flat. Priya Ramaswamy hired four hundred engineers and opened two offices in the south.";
    const auto wav = test::speechWav(text, folder, "reading", 48000, 1, 175, "en-us+f3");
    const auto noise = folder / "noise.wav";
    const auto noisy = folder / "noisy.wav";
    // sox's noise is the same on every run only in its repeatable mode.
    test::run("sox -R -D '" + wav.string() + "' '" + noise.string() + "' synth pinknoise vol 0.07");
    test::run("sox -R -D -m '" + wav.string() + "' '" + noise.string() + "' '" + noisy.string() + "'");
    BalancedDecoder loaded(folder, text);
    SpeechDecoder& decoder = loaded.decoder;
    const auto heard = utteranceWords(decoder, noisy);
    for (const char* phrase : {" show steady growth in every region ", " eleven percent while costs stayed flat "}) {
        EXPECT_NE(heard.find(phrase), std::string::npos) << phrase << "|" << heard;
    }
}

TEST(SpeechDecoder, TheFirstWordsShowBeforeTheVoiceIsFullyNormalisedForAndNeverAlone) {
    // The first sound is heard again early, provisionally, so the reader is placed well before a
    // second and a half of speech has been normalised for; what that hearing shows holds several
    // words, since one early word fits any of the script's.
    const auto folder = test::scratch("decoder-first-words");
    const auto wav = test::speechWav(paragraph, folder, "paragraph", 48000, 1);
    BalancedDecoder loaded(folder, paragraph);
    SpeechDecoder& decoder = loaded.decoder;
    const auto reading = read(decoder, wav, 1);
    ASSERT_FALSE(reading.partials.empty());
    EXPECT_LT(reading.partialSeconds.front(), SpeechDecoder::normalisingSeconds - 0.25) << reading.partials.front();
    // Fewer words only when they are the script's own first words, and never one alone.
    const auto first = words(reading.partials.front());
    const auto script = words(paragraph);
    EXPECT_TRUE(first.size() >= SpeechDecoder::provisionalWords ||
                (first.size() >= 2 && std::equal(first.begin(), first.end(), script.begin())))
        << reading.partials.front();
}

TEST(SpeechDecoder, TheScriptsFirstWordsShowAsSoonAsTheyAreHeard) {
    // Words heard before the voice is normalised for wait until there are several, since a few
    // may fit anywhere; the script's own first words place the reader where reading begins.
    const auto folder = test::scratch("decoder-opening");
    const std::string text =
        "The weather in the mountains turned early this year. Snow closed the roads before the first of November.";
    const auto wav = test::speechWav(text, folder, "opening", 48000, 1, 140);
    BalancedDecoder loaded(folder, text);
    SpeechDecoder& decoder = loaded.decoder;
    const auto reading = read(decoder, wav, 1);
    ASSERT_FALSE(reading.partials.empty());
    const auto first = words(reading.partials.front());
    EXPECT_LT(first.size(), SpeechDecoder::provisionalWords) << reading.partials.front();
    const auto script = words(text);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), script.begin())) << reading.partials.front();
}

TEST(SpeechDecoder, ABreathBetweenSentencesEndsTheUtterance) {
    // Each ended utterance brings its final words; a reading must not run on into utterances cut
    // at their length limit, inside a word.
    const auto folder = test::scratch("decoder-breath");
    const std::string first = "Good evening, and thank you for joining us tonight.";
    const std::string second = "When you pause, the text waits for you.";
    const auto trimmed = [&](const std::string& text, const std::string& name) {
        const auto wav = test::speechWav(text, folder, name);
        const auto out = folder / (name + "-trimmed.wav");
        test::run("sox '" + wav.string() + "' '" + out.string() +
                  "' silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse");
        return out;
    };
    const auto breath = folder / "breath.wav";
    test::run("sox -n -r 48000 -c 1 -b 16 '" + breath.string() + "' trim 0 0.4");
    const auto wav = folder / "two.wav";
    test::run("sox '" + trimmed(first, "first").string() + "' '" + breath.string() + "' '" +
              trimmed(second, "second").string() + "' '" + wav.string() + "'");

    BalancedDecoder loaded(folder, first + " " + second);
    SpeechDecoder& decoder = loaded.decoder;
    std::vector<std::vector<std::string>> utterances;
    decoder.setUtteranceCallback([&](const std::vector<std::string>& heard) { utterances.push_back(heard); });
    read(decoder, wav, 1);
    ASSERT_EQ(utterances.size(), 2u) << "one utterance a sentence";
    EXPECT_GE(utterances[0].size(), 5u);
    for (const auto& w : {"pause", "text", "waits"}) {
        EXPECT_EQ(std::find(utterances[0].begin(), utterances[0].end(), w), utterances[0].end()) << w;
    }
}

TEST(SpeechDecoder, NoTranscriptEndsOnTheScriptsFirstWordHeardWhereTheScriptNeverHasIt) {
    // Ending on the word the script opens with, a transcript would fit the script's start; where
    // the script has that word after the one before it too, it is the script's own.
    const auto folder = test::scratch("decoder-opening-word");
    const std::string script =
        "The weather in the mountains turned early this year. Snow closed the roads before November.";
    const auto wav = test::speechWav(
        "The weather in the mountains turned early this year. I stood at the window and looked at the snow. Snow "
        "closed the roads before November.",
        folder, "reading");
    BalancedDecoder loaded(folder, script);
    SpeechDecoder& decoder = loaded.decoder;
    std::vector<std::string> heard;
    decoder.setUtteranceCallback([&](const std::vector<std::string>& u) { heard.insert(heard.end(), u.begin(), u.end()); });
    const auto reading = read(decoder, wav, 1);

    // The words the script has before its "the"s.
    std::set<std::string> before;
    const auto scriptWords = words(script);
    for (std::size_t i = 1; i < scriptWords.size(); ++i) {
        if (scriptWords[i] == "the") before.insert(scriptWords[i - 1]);
    }
    const auto foreign = [&](const std::string& a, const std::string& b) { return b == "the" && before.count(a) == 0; };
    ASSERT_NE(std::adjacent_find(heard.begin(), heard.end(), foreign), heard.end()) << "an ad-libbed \"the\" was heard";
    bool scriptsOwn = false;
    bool shownLater = false;
    for (const auto& p : reading.partials) {
        const auto w = words(p);
        if (w.size() < 2) continue;
        EXPECT_FALSE(foreign(w[w.size() - 2], w.back())) << p;
        scriptsOwn = scriptsOwn || (w.back() == "the" && before.count(w[w.size() - 2]) > 0);
        shownLater = shownLater || std::adjacent_find(w.begin(), w.end(), foreign) != w.end();
    }
    EXPECT_TRUE(scriptsOwn) << "the script's own \"in the\" or \"closed the\" is shown at once";
    EXPECT_TRUE(shownLater) << "an ad-libbed one is shown once the next word is heard";
}

TEST(SpeechDecoder, ANoisyAdLibIsNotHeardAsTheSentenceAhead) {
    // With the accurate model's beams at 1e-60 the ad-lib after "faster than ever" came out as the
    // next sentence's "of our", which places the reader a sentence ahead. The reader opens with a
    // sentence of their own.
    const auto folder = test::scratch("decoder-adlib");
    const std::string script =
        "Customers told us that the mobile app feels faster than ever. Next year we will focus on reliability, "
        "privacy and the speed of our apps. The board has approved a dividend for every shareholder.";
    const auto wav = test::speechWav(
        "Priya Ramaswamy hired four hundred engineers and opened two offices in the south. Customers told us that "
        "the mobile app feels faster than ever. Honestly, those are numbers we are proud of.",
        folder, "reading", 48000, 1, 175, "en-us+f3");
    const auto noise = folder / "noise.wav";
    const auto noisy = folder / "noisy.wav";
    test::run("sox -R -D '" + wav.string() + "' '" + noise.string() + "' synth pinknoise vol 0.04");
    test::run("sox -R -D -m '" + wav.string() + "' '" + noise.string() + "' '" + noisy.string() + "'");
    SpeechDecoder decoder(RecogniserConfig::of(SpeechModel::accurate), folder / "models",
                          SpeechModelInstaller::packagedSource());
    decoder.loadModels();
    decoder.useScript(script);
    const auto heard = utteranceWords(decoder, noisy);
    const auto adLib = heard.find(" faster than ");
    ASSERT_NE(adLib, std::string::npos) << heard;
    for (const char* ahead : {" next ", " year ", " speed ", " our ", " apps "}) {
        EXPECT_EQ(heard.find(ahead, adLib), std::string::npos) << ahead << "|" << heard;
    }
}

TEST(SpeechDecoder, OfTwoPlacesThatSoundAlikeTheOneJustAheadOfTheCursorIsHeard) {
    // "sun" and "son" sound the same: only the reader's place tells which sentence is being read.
    const auto folder = test::scratch("decoder-cursor");
    const std::string script =
        "The sun rose early that day. We packed the car and drove north. The roads were empty and the sky was "
        "clear. At noon we stopped for lunch by the river. The son rose early that day.";
    const auto wav = test::speechWav("The sun rose early that day.", folder, "sentence");
    const Script parsed(script);
    const auto& tokens = parsed.tokens();
    const auto river = std::find_if(tokens.begin(), tokens.end(), [](const auto& t) { return t.text == "river"; });
    ASSERT_NE(river, tokens.end());
    const auto heardAt = [&](int cursor) {
        BalancedDecoder loaded(folder, script);
        SpeechDecoder& decoder = loaded.decoder;
        decoder.setCursor(cursor);
        return words(read(decoder, wav, 1).final);
    };
    const auto has = [](const std::vector<std::string>& heard, const std::string& w) {
        return std::find(heard.begin(), heard.end(), w) != heard.end();
    };
    const auto atStart = heardAt(0);
    EXPECT_TRUE(has(atStart, "sun") && !has(atStart, "son")) << ::testing::PrintToString(atStart);
    const auto beforeLast = heardAt(river->index);
    EXPECT_TRUE(has(beforeLast, "son") && !has(beforeLast, "sun")) << ::testing::PrintToString(beforeLast);
}

TEST(SpeechDecoder, HearsNothingWithoutAScriptWhenItKnowsOnlyTheScript) {
    const auto folder = test::scratch("decoder-no-script");
    const auto wav = test::speechWav("Good evening and thank you.", folder, "evening", 48000, 1);
    SpeechDecoder decoder(RecogniserConfig::of(SpeechModel::lowLatency), folder / "models",
                          SpeechModelInstaller::packagedSource());
    decoder.loadModels();
    EXPECT_TRUE(decoder.knows("evening"));
    EXPECT_FALSE(decoder.knows("qzxv"));
    const auto reading = read(decoder, wav, 1);
    EXPECT_TRUE(reading.partials.empty());
}

TEST(SpeechDecoder, HearsTheScriptsNamesThatItsDictionaryLacks) {
    const auto folder = test::scratch("decoder-names");
    const std::string text = "This evening Priya Ramaswamy shows you Quillaro.";
    const auto wav = test::speechWav(text, folder, "names", 48000, 1);
    SpeechDecoder decoder(RecogniserConfig::of(SpeechModel::lowLatency), folder / "models",
                          SpeechModelInstaller::packagedSource());
    decoder.loadModels();
    EXPECT_FALSE(decoder.knows("quillaro"));
    decoder.useScript(text);
    EXPECT_TRUE(decoder.knows("quillaro"));
    EXPECT_TRUE(decoder.knows("ramaswamy"));
    const auto reading = read(decoder, wav, 1);
    const auto heard = words(reading.final);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "quillaro"), heard.end()) << reading.final;
    EXPECT_NE(std::find(heard.begin(), heard.end(), "ramaswamy"), heard.end()) << reading.final;
}

TEST(SpeechDecoder, AMissingPackagedModelFailsWithTheUsersText) {
    const auto folder = test::scratch("decoder-missing");
    SpeechDecoder decoder(RecogniserConfig::of(SpeechModel::balanced), folder / "models", folder / "nothing-here");
    try {
        decoder.loadModels();
        FAIL() << "loaded without model files";
    } catch (const Error& e) {
        EXPECT_NE(e.userMessage().find("pocketsphinx-en-us"), std::string::npos);
    }
}

}  // namespace
}  // namespace quillaro
