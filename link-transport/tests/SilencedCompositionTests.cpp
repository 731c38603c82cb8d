/*
 * Checks how gaps in the sound, given in seconds, become the segments of a composition, on small
 * movies that ffmpeg makes once for the whole suite. Each case loads or names one of these files,
 * builds a composition from it and compares the tracks piece by piece. The picture has to stay
 * whole while every sound track is cut alike. The expected pieces are worked out from the duration
 * of the loaded file, in units of the composition's timescale.
 */
#include "quillaro/link-transport/SilencedComposition.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

namespace fs = std::filesystem;
using Segment = Composition::Segment;

fs::path scratch() {
    const char* root = std::getenv("QUILLARO_SCRATCH");
    // Each test process has its own fixtures: CTest runs the cases at once.
    fs::path folder = fs::path(root ? root : fs::temp_directory_path().string()) /
                      ("silenced-composition-" + std::to_string(getpid()));
    // A folder that is already there is no error, so later calls give the same one.
    fs::create_directories(folder);
    return folder;
}

void run(const std::string& command) {
    // A failed assertion leaves only this function; the caller goes on to its next command.
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// A 4 s movie, its picture turned a quarter, with two sound tracks; and variants without sound
// and without picture.
class SilencedCompositionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto dir = scratch();
        movie = (dir / "take.mov").string();
        silent = (dir / "silent.mov").string();
        soundOnly = (dir / "sound.m4a").string();
        const std::string plain = (dir / "plain.mov").string();
        // The order of the -map options puts the picture first and the two tones after it.
        run("ffmpeg -y -f lavfi -i testsrc2=size=160x120:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 "
            "-f lavfi -i sine=frequency=660:sample_rate=48000 -t 4 -map 0 -map 1 -map 2 -c:v libx264 -c:a aac "
            "-b:a 128k " + plain);
        run("ffmpeg -y -i " + plain + " -map 0 -c copy -metadata:s:v:0 rotate=90 " + movie);
        // Made from the unturned movie, so its picture track has no transform, which a test below
        // relies on.
        run("ffmpeg -y -i " + plain + " -map 0:v -c copy " + silent);
        run("ffmpeg -y -i " + plain + " -map 0:a:0 -c copy " + soundOnly);
    }
    static inline std::string movie, silent, soundOnly;
};

TEST_F(SilencedCompositionTest, KeepsThePictureAndSilencesTheGaps) {
    const auto asset = MediaAsset::load(movie);
    ASSERT_EQ(asset.videoTracks.size(), 1u);
    ASSERT_EQ(asset.audioTracks.size(), 2u);
    ASSERT_TRUE(asset.transform);
    // Read from the file rather than taken as 4 s, since the encoded length need not be exactly
    // that.
    const std::int64_t total = Composition::units(asset.duration);
    const std::int64_t s = Composition::timescale;

    struct Case {
        const char* name;
        std::vector<SoundGap> gaps;
        std::vector<Segment> sound;
    };
    // A segment is its start, its length and where it begins in the source, or nothing for
    // silence. The gap from 1 to 1.5 s gives one second of sound, half a second of silence and the
    // rest from 1.5 s. Gaps are cut to the movie's length, and two that touch become a single
    // silent piece.
    const std::vector<Case> cases = {
        {"no gaps", {}, {{0, total, 0}}},
        {"gap in the middle", {{1, 1.5}}, {{0, s, 0}, {s, s / 2, std::nullopt}, {s * 3 / 2, total - s * 3 / 2, s * 3 / 2}}},
        {"gap from the start", {{0, 1}}, {{0, s, std::nullopt}, {s, total - s, s}}},
        {"gap to the end", {{3, 10}}, {{0, 3 * s, 0}, {3 * s, total - 3 * s, std::nullopt}}},
        {"gaps over everything", {{-1, 2}, {2, 100}}, {{0, total, std::nullopt}}},
    };
    for (const auto& c : cases) {
        const auto composition = SilencedComposition::make(movie, c.gaps);
        ASSERT_TRUE(composition) << c.name;
        ASSERT_EQ(composition->tracks.size(), 3u) << c.name;
        const auto& picture = composition->tracks[0];
        EXPECT_EQ(picture.kind, Composition::Kind::video);
        EXPECT_EQ(picture.segments, (std::vector<Segment>{{0, total, 0}})) << c.name;
        EXPECT_EQ(picture.transform, asset.transform) << c.name;
        for (int t = 1; t <= 2; ++t) {
            EXPECT_EQ(composition->tracks[t].kind, Composition::Kind::audio);
            // Track 0 is the picture, so sound track t comes from the source's sound number t - 1.
            EXPECT_EQ(composition->tracks[t].sourceTrack, asset.audioTracks[t - 1]);
            EXPECT_EQ(composition->tracks[t].segments, c.sound) << c.name << " track " << t;
        }
        EXPECT_EQ(composition->duration(), total);
    }
}

TEST_F(SilencedCompositionTest, PictureOnlyAndNoPicture) {
    const auto pictureOnly = SilencedComposition::make(silent, {{1, 2}});
    ASSERT_TRUE(pictureOnly);
    ASSERT_EQ(pictureOnly->tracks.size(), 1u);
    EXPECT_FALSE(pictureOnly->tracks[0].transform);
    // A readable file without a picture gives no composition, whereas a file that is not there
    // throws.
    EXPECT_EQ(SilencedComposition::make(soundOnly, {}), std::nullopt);
    EXPECT_THROW(SilencedComposition::make((scratch() / "missing.mov").string(), {}), MediaError);
}

}  // namespace
}  // namespace quillaro
