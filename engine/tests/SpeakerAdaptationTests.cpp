// Adapting the recogniser to a microphone's reader, on espeak-ng readings.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "SoundTestSupport.h"
#include "quillaro/core/WordNormaliser.h"
#include "quillaro/engine/RecogniserConfig.h"
#include "quillaro/engine/SpeakerAdapter.h"
#include "quillaro/engine/SpeechDecoder.h"
#include "quillaro/engine/SpeechModel.h"
#include "quillaro/engine/SpeechModelInstaller.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;

// Two readings of about a minute each, so the first teaches the recogniser.
const std::string first =
    "The weather in the mountains turned early this year. Snow closed the roads between the valleys before the "
    "first of November. Farmers brought their cattle down from the high pastures a month ahead of time. In the "
    "villages, the bakeries stayed open through the night to feed the road crews. Schools sent the children home "
    "at noon, and the buses waited at the square. By the weekend the passes were clear again, and the trains ran "
    "on time. Nobody remembers a winter that began so suddenly. Next spring the council will decide whether to "
    "build a new tunnel under the old pass. The engineers say it would take six years and cost more than the "
    "railway itself. Most people in the valley would rather keep the road open and the money in the bank.";
const std::string second =
    "Once upon a time a fisherman lived at the edge of a grey northern sea. Every morning he rowed out before dawn "
    "and every evening he rowed home with his nets. One winter the fish disappeared, and the village grew hungry "
    "and afraid of the spring. The old women said that the sea had been insulted and would not forgive them soon. "
    "He did not believe them, but he listened, because he had nothing better to do. In March he found a bottle on "
    "the beach with a letter from a girl on a far island. She wrote that the fish had come to her island, and that "
    "her father was a rich man. He wrote back, and for twenty years the two of them shared the news of the sea.";

// One written word may give several match tokens or none. Script and heard text both pass through
// here, so they are compared in the same form.
std::vector<std::string> tokens(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        for (auto& t : matchTokens(w)) {
            out.push_back(std::move(t));
        }
    }
    return out;
}

// Word-level Levenshtein distance, keeping only two rows of the table. For a = "the sea" and b =
// "the grey sea" the rows go 0 1 2 3, then 1 0 1 2, then 2 1 1 1, so the distance is 1: one added
// word.
std::size_t editDistance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::size_t> previous(b.size() + 1), current(b.size() + 1);
    // The row for no words of `a`: reaching the first j words of `b` takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // In order: a word of `a` left out, an extra word in `b`, or the two words paired,
            // which costs nothing when they are equal.
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        }
        std::swap(previous, current);
    }
    // The swap leaves the last finished row in `previous`. With `a` empty the loop never runs and
    // this is b.size().
    return previous[b.size()];
}

// Reads the WAV to a balanced decoder as the tap would, on the microphone, and returns how many
// words it heard wrong. The decoder ends with the reading, so a transform being solved is done.
std::size_t wrongWords(const fs::path& folder, const fs::path& wav, const std::string& text,
                       std::optional<fs::path> store, const std::string& microphone) {
    SpeechDecoder decoder(RecogniserConfig::of(SpeechModel::balanced), folder / "models",
                          SpeechModelInstaller::packagedSource(), std::move(store));
    decoder.loadModels();
    decoder.useScript(text);
    decoder.useMicrophone(microphone);
    std::string heard;
    // Set before any sound is fed, so no utterance is missed. The space after each word also keeps
    // the last word of one utterance apart from the first of the next.
    decoder.setUtteranceCallback([&](const std::vector<std::string>& words) {
        for (const auto& w : words) {
            heard += w + " ";
        }
    });
    const auto samples = test::floatSamples(wav);
    int n = 0;
    // Mono, so one sample is one frame. A tail shorter than 2048 frames, under 43 ms, is not fed.
    for (std::size_t at = 0; at + 2048 <= samples.size(); at += 2048) {
        const auto buffer = DetachedAudioBuffer::copying(CapturedAudio{{48000, 1}, 2048, samples.data() + at});
        decoder.appendAudio(*buffer);
        // Every third buffer makes 6144 frames, or 128 ms of sound, for each processing step.
        if (++n % 3 == 0) {
            decoder.processBufferedAudio();
        }
    }
    // Up to two buffers may still be unprocessed here. The returned text is not used: the count
    // rests on what the callback gathered.
    decoder.finish();
    return editDistance(tokens(text), tokens(heard));
}

TEST(SpeakerAdaptation, AReadingTeachesItsMicrophoneAndTheNextReadingIsHeardNoWorse) {
    const auto folder = test::scratch("speaker-adaptation");
    const auto store = folder / "adaptations";
    const auto firstWav = test::speechWav(first, folder, "first", 48000, 1, 150, "en-gb-x-rp+m3");
    const auto secondWav = test::speechWav(second, folder, "second", 48000, 1, 150, "en-gb-x-rp+m3");

    // The count is dropped; this run is made for the transform it leaves in `store`. Each call
    // builds its own decoder, so only the files on disk carry anything over to a later run.
    wrongWords(folder, firstWav, first, store, "usb-desk-microphone");
    const SpeakerAdapter adapter(store);
    ASSERT_TRUE(fs::exists(adapter.transformOf("usb-desk-microphone")));
    EXPECT_FALSE(fs::exists(adapter.transformOf("default")));

    // The baseline has no store. It shares its sound, script and microphone with the run below, so
    // the store is the only difference between them.
    const auto unadapted = wrongWords(folder, secondWav, second, std::nullopt, "usb-desk-microphone");
    const auto adapted = wrongWords(folder, secondWav, second, store, "usb-desk-microphone");
    // An equal count passes too: adapting must not do harm, but need not help on this reading.
    EXPECT_LE(adapted, unadapted) << "of " << tokens(second).size() << " words";
}

TEST(SpeakerAdaptation, EachMicrophoneIsHeardWithItsOwnTransformOnly) {
    const auto store = test::scratch("speaker-adaptation-store");
    SpeakerAdapter adapter(store);
    fs::create_directories(store);
    // Only paths are compared in this test, so any contents will do. The temporary stream closes
    // at the end of the statement, before the adapter looks for the file.
    std::ofstream(adapter.transformOf("usb-desk-microphone")) << "stands for a solved transform";

    adapter.useMicrophone("alsa_input.laptop");
    EXPECT_EQ(adapter.takeTransform(), std::nullopt) << "the model is still as loaded";
    adapter.useMicrophone("usb-desk-microphone");
    EXPECT_EQ(adapter.takeTransform(), adapter.transformOf("usb-desk-microphone"));
    EXPECT_EQ(adapter.takeTransform(), std::nullopt) << "handed out once";
    adapter.useMicrophone("alsa_input.laptop");
    // This microphone has no file of its own, yet nothing returned would mean no change, leaving
    // the previous transform in force. So a path comes back that belongs to neither microphone.
    const auto back = adapter.takeTransform();
    ASSERT_TRUE(back.has_value()) << "the other microphone's transform is undone";
    EXPECT_NE(*back, adapter.transformOf("usb-desk-microphone"));
    EXPECT_NE(*back, adapter.transformOf("alsa_input.laptop"));

    // Identifiers that differ only in characters a file name cannot hold keep apart.
    EXPECT_NE(adapter.transformOf("a/b"), adapter.transformOf("a_b"));
    // Escaping the slash alone would give both identifiers the same name; the percent sign has to
    // be told apart as well.
    EXPECT_NE(adapter.transformOf("a/b"), adapter.transformOf("a%2Fb"));
    // An identifier with path parts in it must still name a file directly inside the store.
    EXPECT_EQ(adapter.transformOf("../x").parent_path(), store);
}

}  // namespace
}  // namespace quillaro
