// quillaro-follow as a program: an espeak-ng reading in several rates and channel counts, in fast
// and in real-time mode, and its one-line errors.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>

#include "SoundTestSupport.h"
#include "quillaro/core/Script.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;

// Runs the tool on sound files made during the test and reads its output, one JSON object a line:
// either a partial or a tick with a time, a cursor, a position and whether someone speaks. The
// cursor is a token index into the script, so it is compared with token counts from the Script
// class and with the seconds at which sentences begin in the sound. SetUp writes the text below as
// the script, which a test may replace before it calls follow; lastCursor then checks the lines
// and returns the final cursor. Runs meant to fail are checked for their exact error text.
const std::string script =
    "Good evening and welcome to the show. Tonight we talk about the weather in the mountains, where the snow "
    "came early this year.\n\nThe roads closed before the first of November, and the villages waited for the "
    "ploughs.\n";
// "The roads closed ... ploughs." is the last sentence.
const int lastSentenceStart = 23;

struct Output {
    // The raw status from waiting for the process, not its exit code; WIFEXITED and WEXITSTATUS
    // take it apart.
    int status = -1;
    std::vector<nlohmann::json> lines;
    std::string errors;
};

// Each test has its own folder: CTest runs them side by side.
fs::path testFolder() {
    // Can be called just while a test is running: outside one, current_test_info returns null.
    return test::scratch(std::string("follow-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Arguments and environment go into the shell command as they are, so callers quote paths
// themselves. The environment stands in front of the program as NAME=value.
Output follow(const fs::path& folder, const std::string& arguments, const std::string& environment = "") {
    // Errors go to a file of their own, because one such line among the printed ones would break
    // the JSON parsing below.
    const auto errors = folder / "errors.txt";
    Output out;
    const auto printed = test::run(environment + " '" QUILLARO_FOLLOW_TOOL "' " + arguments + " 2>'" +
                                       errors.string() + "'",
                                   &out.status);
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        // parse throws on anything that is not JSON, so a stray line in the output fails the test.
        out.lines.push_back(nlohmann::json::parse(line));
    }
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    // The private session bus may complain about its limits; that is not the tool's output.
    std::istringstream all(text.str());
    for (std::string line; std::getline(all, line);) {
        // Every line kept gets its newline back, so that errors can be compared exactly with a
        // message of several lines.
        if (line.find("dbus-daemon") == std::string::npos) out.errors += line + "\n";
    }
    return out;
}

struct FollowTool : ::testing::Test {
    fs::path folder = testFolder();
    // Built from folder, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    fs::path scriptFile = folder / "script.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool is started.
    void SetUp() override { std::ofstream(scriptFile) << script; }

    // Writes the sentences as the followed script; returns each sentence's first token.
    std::vector<int> useScript(const std::vector<std::string>& sentences) {
        std::string text;
        std::vector<int> first;
        for (const auto& sentence : sentences) {
            // The number of tokens in the text so far is the index of the next sentence's first
            // token: 0 for the first sentence, and 13 for the second if the first has 13 words.
            first.push_back(static_cast<int>(Script(text).tokens().size()));
            text += sentence + " ";
        }
        std::ofstream(scriptFile) << text;
        return first;
    }

    // The last tick's cursor, after checking every line's form.
    int lastCursor(const Output& out) {
        EXPECT_EQ(out.status, 0) << out.errors;
        int partials = 0;
        double time = 0;
        // Starts below any token index, so a run without a single tick fails the lower bounds of
        // the callers.
        int cursor = -2;
        for (const auto& line : out.lines) {
            // Equal times are allowed, as a partial and a tick may fall on the same moment.
            EXPECT_GE(line.at("time").get<double>(), time) << "lines come in time order";
            time = line.at("time").get<double>();
            if (line.contains("partial")) {
                ++partials;
                continue;
            }
            // at throws when a key is missing, so a tick without a cursor or a position fails the
            // test and is not read as 0.
            cursor = line.at("cursor").get<int>();
            EXPECT_TRUE(line.at("position").is_number());
            EXPECT_TRUE(line.at("speaking").is_boolean());
        }
        // Ticks come whether or not words are recognised; the partials show that the recogniser
        // heard speech.
        EXPECT_GT(partials, 5);
        return cursor;
    }
};

TEST_F(FollowTool, FollowsAReadingToItsLastSentenceWhateverTheFilesFormat) {
    // One more than the last token's index, so the cursor has to stay below it.
    const int tokens = static_cast<int>(Script(script).tokens().size());
    struct Case {
        int rate, channels;
    };
    // 48000 is three times 16000, while 22050 and 44100 are no whole multiples of it, and one case
    // has two channels.
    for (const auto& c : {Case{16000, 1}, Case{22050, 1}, Case{44100, 2}, Case{48000, 1}}) {
        const auto name = std::to_string(c.rate) + "-" + std::to_string(c.channels);
        const auto wav = test::speechWav(script, folder, name, c.rate, c.channels);
        const auto out = follow(folder, "--fast '" + scriptFile.string() + "' '" + wav.string() + "'");
        const int cursor = lastCursor(out);
        // Token 23 is the first word of the last sentence. The cursor has to get into that
        // sentence but need not reach its last word.
        EXPECT_GE(cursor, lastSentenceStart) << name;
        EXPECT_LT(cursor, tokens) << name;
    }
}

TEST_F(FollowTool, AFastRunProcessesAtTheSameSoundTimesEveryTime) {
    const auto wav = test::speechWav(script, folder, "again", 44100, 1);
    const auto arguments = "--fast '" + scriptFile.string() + "' '" + wav.string() + "'";
    // Both runs use the same file and the same arguments, and every line is compared, partials and
    // times included, so any influence of the machine's load would show as a difference.
    const auto first = follow(folder, arguments);
    const auto second = follow(folder, arguments);
    ASSERT_EQ(first.status, 0) << first.errors;
    EXPECT_EQ(first.lines, second.lines) << "the sound's time, not the machine's speed, paces the recogniser";
}

TEST_F(FollowTool, FollowsInRealTimeAtTheSoundsOwnPace) {
    // Kept short because a run without --fast takes as long as the sound itself.
    const std::string shortScript = "Good evening and welcome to the show. Tonight we talk about the weather.";
    // Replaces what SetUp wrote, so that the script and the reading have the same words.
    std::ofstream(scriptFile) << shortScript;
    const auto wav = test::speechWav(shortScript, folder, "short", 48000, 2);
    const auto out = follow(folder, "'" + scriptFile.string() + "' '" + wav.string() + "'");
    // The first sentence has seven words, tokens 0 to 6, so 7 is the first word of the second.
    EXPECT_GE(lastCursor(out), 7) << "the cursor reached the second sentence";
    // Ticks every 16 ms from the start to a second past the sound's end.
    const double seconds = test::floatSamples(wav).size() / 2 / 48000.0;
    // The samples of both channels are counted together, hence the division by 2 before the one by
    // the rate. A sound of 5 s has to have its last line at about 6 s.
    EXPECT_NEAR(out.lines.back().at("time").get<double>(), seconds + 1.0, 0.1);
}

TEST_F(FollowTool, AReaderTheRecogniserCouldNotHearAtFirstIsFoundAgain) {
    // Loud noise over the first 20 seconds: by the time the voice is heard, the reader is further
    // on than the aligner's window reaches from the top.
    const std::vector<std::string> sentences{
        "Good evening and welcome to the annual meeting of the river garden society.",
        "Tonight we look back on a long summer of planting, watering and waiting for rain.",
        "Our members grew more tomatoes than ever before, and the roses survived the storms.",
        "We also welcome three new members who joined us in the spring from the valley.",
        "The committee met twelve times and argued mostly about the colour of the new fence.",
        "In the end we chose a quiet green that nobody loves and nobody hates.",
        "Next year we hope to plant an orchard of apple and pear trees along the northern wall.",
        "The treasurer will explain how we mean to pay for the young trees.",
        "Please remember to close the gate behind you when you leave the garden.",
        "Thank you all for coming, and enjoy the cake on your way out.",
    };
    std::string text;
    for (const auto& sentence : sentences) text += sentence + " ";
    std::ofstream(scriptFile) << text;
    // Besides the file this gives the second at which each sentence begins, so the checks can be
    // tied to sentences and not to guessed times.
    const auto reading = test::readSentences(sentences, folder);
    const auto noise = folder / "noise.wav";
    const auto noisy = folder / "noisy.wav";
    // -R makes the random noise the same in each run, so the result does not hang on one lucky or
    // unlucky noise.
    test::run("sox -R -n -r 48000 -c 1 -b 16 '" + noise.string() + "' synth 20 whitenoise vol 0.9");
    // A mix is as long as its longest input, so the voice goes on alone once the 20 s of noise are
    // over.
    test::run("sox -m '" + reading.wav.string() + "' '" + noise.string() + "' '" + noisy.string() + "'");
    // onsets counts from 0, so this is the start of the sixth sentence. It depends on the pace of
    // the voice, so it is checked as a condition before the tool runs.
    ASSERT_GT(reading.onsets[5], 20.0) << "the noise covers the first five sentences";

    const auto out = follow(folder, "--fast '" + scriptFile.string() + "' '" + noisy.string() + "'");
    std::string spoken;
    // Nine of the ten sentences, so their token count is the index of the first token of the
    // tenth.
    for (std::size_t i = 0; i < 9; ++i) spoken += sentences[i] + " ";
    const int lastSentence = static_cast<int>(Script(spoken).tokens().size());
    EXPECT_GE(lastCursor(out), lastSentence) << "followed to the last sentence";
    // Within the sentence read once the noise has ended, the cursor is past the first window.
    int cursorAfterNoise = -1;
    // Ticks come in time order, so the value left after the loop is that of the last tick at or
    // before the eighth sentence's start.
    for (const auto& line : out.lines) {
        if (!line.contains("partial") && line.at("time").get<double>() <= reading.onsets[7]) {
            cursorAfterNoise = line.at("cursor").get<int>();
        }
    }
    // The first three sentences have 13, 15 and 14 words, 42 together, so token 45 lies in the
    // fourth, which was covered by the noise. A cursor above it has left the stretch the aligner
    // could see from the top.
    EXPECT_GT(cursorAfterNoise, 45) << "found again before the eighth sentence";
}

TEST_F(FollowTool, FollowsASkippedSentenceARepeatedPhraseAndAPauseAsTheyWereRead) {
    // Hides the script declared at the top of the file, which SetUp has already written; useScript
    // overwrites it with this one.
    const std::vector<std::string> script{
        "Good evening and welcome to the annual meeting of the river garden society.",
        "Tonight we look back on a long summer of planting, watering and waiting for rain.",
        "Our members grew more tomatoes than ever before, and the roses survived the storms.",
        "We also welcome three new members who joined us in the spring from the valley.",
        "The committee met twelve times and argued mostly about the colour of the new fence.",
        "Next year we hope to plant an orchard of apple and pear trees along the northern wall.",
        "Thank you all for coming, and enjoy the cake on your way out.",
    };
    const auto first = useScript(script);
    // Read: the first two sentences, the end of the second again, the third, four seconds of
    // silence, then on from the fifth: the fourth is skipped.
    const auto reading = test::readSentences(
        {script[0], script[1], "waiting for rain.", script[2], script[4], script[5], script[6]}, folder, 160,
        {0, 0, 0, 4.0});
    // The onsets follow the order of reading, not the script: 2 is the repeated phrase, 3 the
    // script's third sentence, 4 its fifth, because the fourth was skipped, and 5 its sixth.
    const double repeatAt = reading.onsets[2], thirdAt = reading.onsets[3], fifthAt = reading.onsets[4],
                 sixthAt = reading.onsets[5];

    const auto out = follow(folder, "--fast '" + scriptFile.string() + "' '" + reading.wav.string() + "'");
    const int last = lastCursor(out);
    std::vector<std::pair<double, int>> ticks;
    for (const auto& line : out.lines) {
        if (!line.contains("partial")) ticks.emplace_back(line.at("time").get<double>(), line.at("cursor").get<int>());
    }
    // Gives the cursor in force at t, that of the last tick not later than t, or -1 if there was
    // none yet.
    const auto cursorAt = [&](double t) {
        int c = -1;
        for (const auto& [time, cursor] : ticks) {
            if (time <= t) c = cursor;
        }
        return c;
    };
    int reached = -1;
    for (const auto& [time, cursor] : ticks) {
        // Settled before it is used: ticks come in time order, so every tick ahead of the repeat
        // has been seen when the first one inside it is compared.
        if (time < repeatAt) reached = std::max(reached, cursor);
        if (time >= repeatAt && time < thirdAt) {
            // The repeated phrase has three words, so a cursor that goes back to follow it a
            // second time passes, and one that falls further back does not.
            EXPECT_GE(cursor, reached - 3) << "the repeated phrase moved the cursor back at " << time << " s";
        }
    }
    // The second sentence starts at token 13, so the cursor must have reached 18, its sixth word;
    // merely arriving at the sentence is not enough.
    EXPECT_GE(reached, first[1] + 5) << "the second sentence was followed";
    // Silence holds the cursor: from a second into the pause until the voice goes on.
    const int paused = cursorAt(fifthAt - 3.0);
    for (const auto& [time, cursor] : ticks) {
        // The range stops short of fifthAt, since from there on the voice is back and the cursor
        // is meant to move.
        if (time >= fifthAt - 3.0 && time < fifthAt) {
            EXPECT_EQ(cursor, paused) << "moved in the silence at " << time << " s";
        }
    }
    EXPECT_GE(paused, first[2] + 5) << "the third sentence was followed";
    // The skipped sentence's successor is found while it is read.
    const int fifth = cursorAt(sixthAt);
    EXPECT_GE(fifth, first[4]) << "found again after the skip";
    // Together with the line above this pins the cursor to the fifth sentence: one already in the
    // sixth would have run ahead of the voice.
    EXPECT_LT(fifth, first[5]);
    EXPECT_GE(last, first[6]) << "followed to the last sentence";
}

TEST_F(FollowTool, APassageTheScriptHasTwiceIsFoundAtItsNextPlaceAfterALongSkip) {
    // Held once and used twice in the script, so the words of both places are identical and
    // nothing but their position tells them apart.
    const std::string refrain = "Please remember to close the gate behind you when you leave the garden.";
    const std::vector<std::string> script{
        "Good evening and welcome to the annual meeting of the river garden society.",
        "Tonight we look back on a long summer of planting, watering and waiting for rain.",
        "Our members grew more tomatoes than ever before, and the roses survived the storms.",
        "We also welcome three new members who joined us in the spring from the valley.",
        "The committee met twelve times and argued mostly about the colour of the new fence.",
        refrain,
        "Next year we hope to plant an orchard of apple and pear trees along the northern wall.",
        "The treasurer will explain how we mean to pay for the young trees.",
        refrain,
        "Thank you all for coming, and enjoy the cake on your way out.",
    };
    const auto first = useScript(script);
    // The second to fifth sentences have 15, 14, 15 and 15 words, so the reader jumps over 59
    // tokens.
    ASSERT_GT(first[5] - first[1], 45) << "the skip goes beyond the aligner's window";
    // Read: the first sentence, then on from the refrain's first place.
    const auto reading = test::readSentences({script[0], script[5], script[6], script[7], script[8], script[9]}, folder);

    const auto out = follow(folder, "--fast '" + scriptFile.string() + "' '" + reading.wav.string() + "'");
    const int last = lastCursor(out);
    int afterRefrain = -1;
    for (const auto& line : out.lines) {
        // onsets[2] is the start of the third piece read, the sentence after the refrain, so the
        // last tick up to then shows where the refrain was placed.
        if (!line.contains("partial") && line.at("time").get<double>() <= reading.onsets[2]) {
            afterRefrain = line.at("cursor").get<int>();
        }
    }
    EXPECT_GE(afterRefrain, first[5]) << "found in the refrain before the next sentence begins";
    // The refrain's second place starts at first[8], beyond this bound, so a jump to the wrong
    // copy fails here.
    EXPECT_LT(afterRefrain, first[6]) << "at its first place";
    EXPECT_GE(last, first[9]) << "followed to the last sentence";
}

TEST_F(FollowTool, AReaderPastTheScriptsFirstWordIsNeverSentBackToItWhateverEachModelHears) {
    // The script opens with "The": the reader skips the rest of the first sentence, so the "the"
    // of the next ("closed the roads") is heard while the cursor is still a few tokens in, with
    // words before it the first sentence does not have.
    const std::vector<std::string> script{
        "The weather in the mountains turned early this year, long before the harvest was in.",
        "Snow closed the roads between the villages before November, and the farmers stayed at home.",
        "The ploughs came at last in the first week of December, and the markets opened again.",
    };
    const auto first = useScript(script);
    // Reads five of the first sentence's fifteen words and then goes on at token 15, so ten tokens
    // are skipped.
    const auto reading = test::readSentences({"The weather in the mountains.", script[1], script[2]}, folder);
    // These are the names the tool's usage lists. Script and sound stay the same, so a difference
    // comes from the model.
    for (const char* model : {"lowLatency", "balanced", "accurate"}) {
        SCOPED_TRACE(model);
        const auto out = follow(folder, std::string("--fast --model ") + model + " '" + scriptFile.string() + "' '" +
                                            reading.wav.string() + "'");
        const int last = lastCursor(out);
        bool past = false;
        std::optional<double> backAt;
        for (const auto& line : out.lines) {
            if (line.contains("partial")) continue;
            const int cursor = line.at("cursor").get<int>();
            // past is updated after this check and so speaks of earlier ticks. With cursors 0, 0,
            // 3, 0 the fourth tick sets backAt, while the zeros before the reader has moved do not
            // count. The first such time is kept for the message.
            if (past && cursor == 0 && !backAt) backAt = line.at("time").get<double>();
            past = past || cursor > 0;
        }
        EXPECT_FALSE(backAt) << "sent back to the start at " << backAt.value_or(0) << " s";
        EXPECT_GE(last, first[2]) << "followed to the last sentence";
    }
}

TEST_F(FollowTool, FollowsALongRecordingWithoutHoldingIt) {
    // Ten minutes of 48 kHz stereo are 230 MB as the floats the chain reads; read a block at a
    // time, the tool needs no more for them than for a few seconds.
    const auto wav = folder / "long.wav";
    // With -n as input, trim cuts 600 s of silence. As 16-bit stereo that is 48000 x 2 x 2 x 600
    // bytes, about 115 MB on disk and twice that as floats.
    test::run("sox -n -r 48000 -c 2 -b 16 '" + wav.string() + "' trim 0 600");
    const auto out = follow(folder, "--fast '" + scriptFile.string() + "' '" + wav.string() + "'");
    // Removed before the checks, so that a failing one does not leave the large file behind.
    fs::remove(wav);
    // Checked here and not through lastCursor, which asks for more than five partials; silence
    // holds no words to give them.
    EXPECT_EQ(out.status, 0) << out.errors;
    // 600 s of sound and the further second for which the ticks run on.
    EXPECT_NEAR(out.lines.back().at("time").get<double>(), 601.0, 0.1);
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    // Linux gives this in KiB, as the highest peak among the children waited for so far, sox
    // included, so it is an upper bound for the tool. The floats alone would take about 220 MiB,
    // which leaves a tool that held them some 10 MiB for everything else.
    EXPECT_LT(children.ru_maxrss, 230L * 1024) << "peak KiB of the largest run";
}

TEST_F(FollowTool, RefusesArgumentsItDoesNotKnowWithItsUsage) {
    const std::string usage =
        "usage: quillaro-follow [--fast] [--model lowLatency|balanced|accurate] <script.txt> <sound.wav>\n";
    // The script is passed as the sound file too, because these runs have to stop at their
    // arguments, before a sound is read.
    const std::string files = " '" + scriptFile.string() + "' '" + scriptFile.string() + "'";
    struct Case {
        std::string arguments, message;
    };
    for (const auto& c : {
             // The message names the option without its value. In the next case --model stands
             // last, so that no word is left to serve as its value.
             Case{"--speed 2" + files, "quillaro-follow: unknown option --speed\n" + usage},
             Case{files + " --model", "quillaro-follow: --model needs a speech model: lowLatency, balanced or accurate\n" + usage},
             Case{"--model fastest" + files, "quillaro-follow: no speech model is called fastest\n" + usage},
             Case{"'" + scriptFile.string() + "'", usage},
         }) {
        const auto out = follow(folder, c.arguments);
        // The exit code can be read from the status only if the process ended by itself, hence
        // WIFEXITED first.
        EXPECT_TRUE(WIFEXITED(out.status) && WEXITSTATUS(out.status) == 2) << c.arguments;
        EXPECT_TRUE(out.lines.empty()) << c.arguments;
        EXPECT_EQ(out.errors, c.message);
    }
    int status = -1;
    // Run directly because follow would try to parse the usage as JSON. Asked for, the usage goes
    // to standard output with status 0; in the cases above it goes to the errors.
    EXPECT_EQ(test::run("'" QUILLARO_FOLLOW_TOOL "' --help", &status), usage);
    EXPECT_EQ(status, 0);
}

TEST_F(FollowTool, ErrorsAreOneLineAndAFailedExit) {
    // A proper sound, so that in the cases with a bad script the script is the one thing that can
    // fail.
    const auto wav = test::speechWav("Good evening", folder, "evening");
    const auto empty = folder / "empty.txt", blank = folder / "blank.txt", heading = folder / "heading.txt";
    std::ofstream(empty) << "";
    // A script of nothing but white space gets the same message as one of no bytes.
    std::ofstream(blank) << " \n\t\n";
    // Not empty as a file, but a heading is not read aloud, so it gets a message of its own.
    std::ofstream(heading) << "# Only a heading\n";
    struct Case {
        std::string arguments, environment, message;
    };
    for (const auto& c : {
             Case{"--fast '" + (folder / "missing.txt").string() + "' '" + wav.string() + "'", "",
                  "quillaro-follow: Cannot read the script " + (folder / "missing.txt").string() + "\n"},
             Case{"--fast '" + empty.string() + "' '" + wav.string() + "'", "",
                  "quillaro-follow: The script " + empty.string() + " is empty\n"},
             Case{"--fast '" + blank.string() + "' '" + wav.string() + "'", "",
                  "quillaro-follow: The script " + blank.string() + " is empty\n"},
             // The cursor could never leave its place before the first word.
             Case{"--fast '" + heading.string() + "' '" + wav.string() + "'", "",
                  "quillaro-follow: The script " + heading.string() +
                      " has no words to follow: headings (lines starting with \"# \") are not read aloud\n"},
             Case{"--fast '" + scriptFile.string() + "' '" + scriptFile.string() + "'", "",
                  "quillaro-follow: Cannot read the sound file " + scriptFile.string() + ": Format not recognised.\n"},
             // No model can be installed where the data folder is a file.
             Case{"--fast '" + scriptFile.string() + "' '" + wav.string() + "'",
                  "XDG_DATA_HOME='" + scriptFile.string() + "'",
                  "quillaro-follow: The speech model folder could not be created\n"},
         }) {
        const auto out = follow(folder, c.arguments, c.environment);
        // Here it is enough that the status is not 0; the 2 is checked for arguments the tool
        // refuses.
        EXPECT_NE(out.status, 0) << c.message;
        EXPECT_TRUE(out.lines.empty()) << c.message;
        // An exact comparison, so a second line after the message would fail as well.
        EXPECT_EQ(out.errors, c.message);
    }
}

}  // namespace
}  // namespace quillaro
