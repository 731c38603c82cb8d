/*
 * Runs the combiner and the silencer on real media files and checks what they write by probing it,
 * decoding it and comparing checksums. ffmpeg makes the inputs once for the whole suite, and the
 * tests share them, so each test writes only to an output of its own. Combining is checked for
 * length, codecs, rotation and the position of the sound, then for its refusals and cancellation.
 * Silencing is checked by having ffmpeg find the quiet stretches in the result.
 */
#include "quillaro/engine/TakeCombiner.h"
#include "quillaro/engine/TakeSilencer.h"
#include "quillaro/engine/TakeSync.h"

#include <fstream>
#include <regex>

#include "TakeFixtures.h"
#include "quillaro/link/AudioAlignment.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;
using fixtures::probe;
using fixtures::probeDuration;
using fixtures::quoted;
using fixtures::run;

// A 10 s phone movie turned a quarter (30 frames a second, B-frames, its own tone), a 12 s
// computer sound of noise, a 6 s tone take to silence, and files without picture or sound.
class TakeCombinerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = fixtures::scratch("take-combiner");
        const auto upright = dir / "upright.mov";
        phone = dir / "phone.mov";
        sound = dir / "mac.m4a";
        take = dir / "take.mov";
        pictureOnly = dir / "picture.mov";
        // B-frames make the decoding order differ from the display order, so a copy that mixes up
        // the two timestamps shows in the results. A key frame comes at least once a second.
        run("ffmpeg -y -f lavfi -i testsrc2=size=160x120:rate=30 -f lavfi -i sine=frequency=440:sample_rate=48000 "
            "-t 10 -c:v libx264 -preset ultrafast -bf 2 -g 30 -c:a aac -b:a 128k " + quoted(upright));
        // The rotation is added in a second pass that copies the streams, so it exists only as
        // metadata and is lost if the combiner doesn't carry it over.
        run("ffmpeg -y -i " + quoted(upright) + " -c copy -metadata:s:v:0 rotate=90 " + quoted(phone));
        // Noise matches itself at one offset only, whereas a steady tone would match again at
        // every period and make the alignment below ambiguous. The fixed seed gives the same noise
        // on each run.
        run("ffmpeg -y -f lavfi -i anoisesrc=color=white:amplitude=0.3:sample_rate=48000:seed=5 -t 12 "
            "-c:a aac -b:a 128k " + quoted(sound));
        run("ffmpeg -y -i " + quoted(phone) + " -t 6 -c copy " + quoted(take));
        run("ffmpeg -y -i " + quoted(phone) + " -map 0:v -c copy " + quoted(pictureOnly));
    }
    static inline fs::path dir, phone, sound, take, pictureOnly;
};

TEST_F(TakeCombinerTest, CombinesTheOverlapWithoutReencoding) {
    const auto phoneSum = fixtures::checksum(phone), soundSum = fixtures::checksum(sound);
    const auto output = dir / "combined.mov";
    { std::ofstream(output) << "an older file"; }
    struct Case {
        double lead, duration;
    };
    // The lead is where in the sound the picture begins. At 0.5 the sound has 11.5 s left, so the
    // 10 s picture sets the length. At -2 the first 2 s of picture have no sound and are dropped,
    // leaving 8 s. The second case also writes over the first one's output.
    for (const auto& c : {Case{0.5, 10}, Case{-2, 8}}) {
        TakeCombiner::combine(phone, sound, c.lead, output);
        EXPECT_NEAR(probeDuration(output, "a:0"), c.duration, 0.03) << c.lead;
        EXPECT_NEAR(probeDuration(output, "v:0"), c.duration, 0.1) << c.lead;  // whole frames, decode order
        EXPECT_NEAR(TakeCombiner::duration(output), c.duration, 0.1) << c.lead;
        EXPECT_EQ(probe(output, "v:0", "codec_name"), "h264");
        EXPECT_EQ(probe(output, "a:0", "codec_name"), "aac");
        EXPECT_EQ(fixtures::rotation(output), fixtures::rotation(phone));
        // Without this, two files that both lack a rotation would pass the comparison above.
        EXPECT_FALSE(fixtures::rotation(output).empty());

        // The output's sound is the computer's sound from the lead (or from 0 when negative).
        const auto combined = AudioSamples::read(output, 1.0, 3.0, 8000);
        // One second into the output is 1.5 s into the sound for a lead of 0.5, and 1.0 s for a
        // lead of -2.
        const auto original = AudioSamples::read(sound, 1.0 + std::max(c.lead, 0.0), 3.0, 8000);
        const auto aligned = AudioAlignment::find(original, combined, 8000, 0.5);
        ASSERT_TRUE(aligned);
        // One and a half samples at 8 kHz, or about 0.19 ms.
        EXPECT_NEAR(aligned->offset, 0, 1.5 / 8000) << c.lead;
    }
    EXPECT_EQ(fixtures::checksum(phone), phoneSum);
    EXPECT_EQ(fixtures::checksum(sound), soundSum);
}

TEST_F(TakeCombinerTest, RefusesWhatCannotBeCombined) {
    const auto output = dir / "refused.mov";
    // Gives the kind of the refusal, or nothing if combining went through, which then fails the
    // comparison. Other exceptions pass through and fail the test.
    const auto kindOf = [&](const fs::path& video, const fs::path& mac, double lead) {
        try {
            TakeCombiner::combine(video, mac, lead, output);
        } catch (const CombineFailure& failure) {
            return std::optional(failure.kind());
        }
        return std::optional<CombineFailure::Kind>();
    };
    // Exactly the sound's 12 s, and below exactly the picture's 10 s: files that merely touch
    // count as not overlapping.
    EXPECT_EQ(kindOf(phone, sound, 12), CombineFailure::Kind::noOverlap);
    EXPECT_EQ(kindOf(phone, sound, -10), CombineFailure::Kind::noOverlap);
    EXPECT_EQ(kindOf(sound, sound, 0), CombineFailure::Kind::noPicture);
    EXPECT_EQ(kindOf(phone, pictureOnly, 0), CombineFailure::Kind::noSound);
    EXPECT_THROW(TakeCombiner::combine(dir / "missing.mov", sound, 0, output), MediaError);
    EXPECT_FALSE(fs::exists(output));  // refused before anything was written

    std::stop_source cancelled;
    // Requested before the calls, so both must notice a token that is already cancelled when they
    // begin.
    cancelled.request_stop();
    EXPECT_THROW(TakeCombiner::combine(phone, sound, 0.5, output, cancelled.get_token()), ExportCancelled);
    EXPECT_THROW(TakeSilencer::silence(take, {{1, 2}}, output, cancelled.get_token()), ExportCancelled);

    EXPECT_STREQ(CombineFailure::noOverlap().what(), "The iPhone's picture and the computer's sound don't overlap.");
    EXPECT_STREQ(CombineFailure::exportFailed().what(), "The take couldn't be put together.");
    EXPECT_STREQ(CombineFailure::exportFailed("Disk full.").what(), "Disk full.");
    EXPECT_STREQ(CombineFailure::unreadable().what(), "The take's files couldn't be read.");
    EXPECT_STREQ(CombineFailure::noPicture().what(), "The iPhone's file has no picture.");
    EXPECT_STREQ(CombineFailure::noSound().what(), "The computer's sound for this take is missing.");
}

// silencedetect's (start, end) pairs; an end of -1 when the silence runs to the end.
std::vector<std::pair<double, double>> silences(const fs::path& file) {
    // The filter reports on the error stream, hence the redirection; the decoded sound itself is
    // thrown away. Quiet below -50 dB counts once it lasts 0.1 s.
    const auto log = fixtures::capture("ffmpeg -hide_banner -nostats -i " + quoted(file) +
                                       " -af silencedetect=n=-50dB:d=0.1 -f null - 2>&1");
    std::vector<std::pair<double, double>> found;
    const std::regex line(R"(silence_(start|end): (-?[0-9.]+))");
    // The log is in time order, so an end belongs to the latest start; an end with no start before
    // it is ignored.
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
        const double t = std::stod((*it)[2]);
        if ((*it)[1] == "start")
            found.push_back({t, -1});
        else if (!found.empty())
            found.back().second = t;
    }
    return found;
}

TEST_F(TakeCombinerTest, SilencesExactlyOverTheGaps) {
    const auto takeSum = fixtures::checksum(take);
    const auto output = dir / "silenced.mov";
    // Given out of order, and the first gap runs past the end of the 6 s take: it has to be cut to
    // 4.5 to 6.
    TakeSilencer::silence(take, {{4.5, 9}, {1, 2}}, output);

    const auto found = silences(output);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NEAR(found[0].first, 1.0, 0.03);
    EXPECT_NEAR(found[0].second, 2.0, 0.03);
    EXPECT_NEAR(found[1].first, 4.5, 0.03);
    // Silence up to the end of the file may be logged without an end, kept as -1, or with one at
    // the file's end. Both are accepted.
    EXPECT_TRUE(found[1].second < 0 || std::abs(found[1].second - probeDuration(output, "a:0")) < 0.03);

    // Picture copied untouched: same packets, same rotation; the sound encoded again.
    EXPECT_EQ(probe(output, "v:0", "nb_frames"), probe(take, "v:0", "nb_frames"));
    EXPECT_NEAR(probeDuration(output, "v:0"), probeDuration(take, "v:0"), 0.001);
    EXPECT_EQ(fixtures::rotation(output), fixtures::rotation(take));
    EXPECT_EQ(probe(output, "a:0", "codec_name"), "aac");
    // The sound fills the take's whole length, silence included.
    EXPECT_NEAR(probeDuration(output, "a:0"), TakeCombiner::duration(take), 0.03);
    EXPECT_EQ(fixtures::checksum(take), takeSum);
}

TEST_F(TakeCombinerTest, SilencingWithoutGapsCopiesTheTake) {
    const auto output = dir / "copied.mov";
    TakeSilencer::silence(take, {}, output);
    EXPECT_TRUE(silences(output).empty());
    // Equal packet counts and lengths in both streams: with no gaps the sound isn't to be cut or
    // padded either.
    for (const char* stream : {"v:0", "a:0"}) {
        EXPECT_EQ(probe(output, stream, "nb_frames"), probe(take, stream, "nb_frames")) << stream;
        EXPECT_NEAR(probeDuration(output, stream), probeDuration(take, stream), 0.001) << stream;
    }
    EXPECT_EQ(fixtures::rotation(output), fixtures::rotation(take));

    // The picture is required even when there is nothing to silence.
    try {
        TakeSilencer::silence(sound, {}, output);
        ADD_FAILURE() << "a sound file has no picture";
    } catch (const CombineFailure& failure) {
        EXPECT_EQ(failure.kind(), CombineFailure::Kind::noPicture);
    }
}

}  // namespace
}  // namespace quillaro
