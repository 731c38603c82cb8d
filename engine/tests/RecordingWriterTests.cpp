/*
 * Records takes from made pictures and tones, then judges them by what the probing and decoding
 * helpers report, by what is left in the folder and by the log messages. The usual path is a
 * scratch folder, a writer, media appended with stamps on one clock, then finish, whose empty
 * result means success and whose text is the failure to show. Files are probed after finish, once
 * they are complete. The feeding helpers wait for the writer's queue after each buffer or frame,
 * while the test of a writer that falls behind leaves that wait out.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "RecordingTestSupport.h"
#include "quillaro/engine/EncoderSpeed.h"
#include "quillaro/engine/RecorderTexts.h"
#include "quillaro/engine/RecordingWriter.h"
#include "quillaro/platform/ExtendedAttributes.h"

namespace quillaro {
namespace {

using test::MovieScratch;
using Type = RecordingWriter::FileType;

constexpr double rate = 48000;
constexpr std::int64_t bufferFrames = 2048;

// Sound buffers with stamps from `from` for `seconds`, as the tap would deliver them.
void feedSound(RecordingWriter& w, double from, double seconds, int channels = 2) {
    // Rounds down to whole buffers, so the sound may end up to 42.7 ms short: 3.0 seconds give 70
    // buffers, 143360 frames or 2.987 seconds.
    const auto buffers = std::int64_t(seconds * rate / bufferFrames);
    for (std::int64_t b = 0; b < buffers; ++b) {
        const auto samples = test::tone(bufferFrames, channels, rate, b * bufferFrames);
        w.appendAudio(samples, bufferFrames, from + double(b * bufferFrames) / rate);
        w.waitForQueue();
    }
}

// Frame i is stamped from + i / fps, so 90 frames from 1000.0 end with one at 1002.967. The wait
// after each frame keeps the writer in step; without it frames could be dropped, and the frame
// counts would depend on the machine's speed.
void feedFrames(RecordingWriter& w, int width, int height, double from, int count, int fps = 30) {
    for (int i = 0; i < count; ++i) {
        w.appendVideo(test::cameraFrame(width, height, from + double(i) / fps, i));
        w.waitForQueue();
    }
}

TEST(RecordingWriter, CameraTakeIsHighProfileH264WithAacAtTheCropSize) {
    MovieScratch folder;
    const auto file = folder / "Intro 2026-01-01 at 10.00.00.mov";
    RecordingWriter w(file, 640, 360, false, 30, rate, 2, 0.12, Type::quickTimeMovie);
    // Sound from before the first frame is not part of the take.
    feedSound(w, 999.0, 0.5);
    feedFrames(w, 640, 360, 1000.0, 90);
    feedSound(w, 1000.0, 3.0);
    // The first buffer of the take is stamped 1000.0 and the writer adds the picture delay of 0.12
    // seconds. Had the early sound counted, its stamp of 999.0 would have given 999.12.
    EXPECT_EQ(w.firstSound(), 1000.12);
    ASSERT_EQ(w.finish(std::nullopt), std::nullopt);

    EXPECT_EQ(folder.names(), std::vector<std::string>{file.filename()});
    const Json p = test::probe(file);
    EXPECT_EQ(p["format"]["tags"]["major_brand"], "qt  ");
    const Json* video = test::stream(p, "video");
    const Json* audio = test::stream(p, "audio");
    ASSERT_TRUE(video && audio);
    EXPECT_EQ((*video)["codec_name"], "h264");
    EXPECT_EQ((*video)["profile"], "High");
    EXPECT_EQ((*video)["width"], 640);
    EXPECT_EQ((*video)["height"], 360);
    EXPECT_EQ((*video)["pix_fmt"], "yuv420p");
    // The probe gives frame counts, times and bit rates as strings, hence the quoted 90 here and
    // test::number below; width, height and channels are plain numbers.
    EXPECT_EQ((*video)["nb_frames"], "90");
    EXPECT_NEAR(test::number((*video)["start_time"]), 0.0, 1e-6);
    EXPECT_NEAR(test::number((*video)["duration"]), 3.0, 0.01);
    // 640 × 360 at 30 frames a second is below the 8 Mbit/s floor.
    EXPECT_NEAR(test::number((*video)["bit_rate"]), 8e6, 8e6 * 0.25);
    EXPECT_EQ((*audio)["codec_name"], "aac");
    EXPECT_EQ((*audio)["sample_rate"], "48000");
    EXPECT_EQ((*audio)["channels"], 2);
    EXPECT_NEAR(test::number((*audio)["bit_rate"]), 128000, 128000 * 0.1);
    // The sound starts 120 ms into the movie: the picture delay.
    EXPECT_NEAR(test::firstSoundSeconds(file), 0.12, 0.003);
}

TEST(RecordingWriter, CropsTheCleanApertureAndFillsTheOutput) {
    MovieScratch folder;
    const auto file = folder / "crop.mov";
    RecordingWriter w(file, 160, 160, false, 30, rate, 1, 0, Type::quickTimeMovie);
    for (int i = 0; i < 10; ++i) {
        // Red left half, blue right half; the aperture is a square in the blue half.
        CameraFrame f = test::solidFrame(640, 360, 5.0 + i / 30.0, {255, 0, 0, 255});
        std::uint8_t* p = f.mutablePlane(0);
        for (int r = 0; r < 360; ++r)
            for (int c = 0; c < 320; ++c) {
                // The plane holds blue, green, red and alpha bytes, and the frame starts all blue.
                // Clearing byte 0 and filling byte 2 turns the left 320 columns red. The index
                // takes rows to be exactly 640 pixels apart, with no padding.
                p[(std::size_t(r) * 640 + c) * 4 + 0] = 0;
                p[(std::size_t(r) * 640 + c) * 4 + 2] = 255;
            }
        // A 200 × 200 aperture whose centre lies 160 pixels right of the frame's centre: columns
        // 380 to 579, clear of the red that ends at 319. It is scaled down to the 160 × 160
        // output.
        f.cleanAperture = CleanAperture{200, 200, 160, 0};
        w.appendVideo(f);
        w.waitForQueue();
    }
    ASSERT_EQ(w.finish(std::nullopt), std::nullopt);
    const Json probed = test::probe(file);
    const Json* video = test::stream(probed, "video");
    ASSERT_TRUE(video);
    EXPECT_EQ((*video)["width"], 160);
    const std::string rgb = test::decodedPicture(file, "rgb24");
    ASSERT_EQ(rgb.size(), 160u * 160 * 3);
    // Every pixel is blue: nothing of the red half came in.
    int blue = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        if (std::uint8_t(rgb[i]) < 40 && std::uint8_t(rgb[i + 2]) > 200) ++blue;
    EXPECT_EQ(blue, 160 * 160);
}

TEST(RecordingWriter, EndTimeCutsMediaRecordedAfterIt) {
    MovieScratch folder;
    const auto file = folder / "end.mov";
    RecordingWriter w(file, 320, 180, false, 30, rate, 2, 0, Type::quickTimeMovie);
    feedFrames(w, 320, 180, 50.0, 90);
    feedSound(w, 50.0, 3.0);
    // The end is a time on the clock of the stamps, not a length. Frame 60 is stamped 50 + 60 / 30
    // = 52.0 and is already out, which leaves frames 0 to 59.
    ASSERT_EQ(w.finish(52.0), std::nullopt);
    const Json p = test::probe(file);
    EXPECT_NEAR(test::number((*test::stream(p, "video"))["duration"]), 2.0, 0.01);
    EXPECT_EQ((*test::stream(p, "video"))["nb_frames"], "60");
    EXPECT_NEAR(test::number((*test::stream(p, "audio"))["duration"]), 2.0, 0.03);
}

TEST(RecordingWriter, SoundOnlyTakeIsAnM4aStartingAtItsFirstBuffer) {
    MovieScratch folder;
    const auto file = folder / "Cueline 2026-01-01 at 10.00.00.m4a";
    RecordingWriter w(file, 0, 0, true, 0, 44100, 1, 0, Type::appleM4A);
    w.appendVideo(test::cameraFrame(64, 36, 10.0, 0));  // ignored without a picture input
    // feedSound stamps at 48 kHz, so this 44.1 kHz take feeds its own buffers: 40 × 2048 frames
    // make 81920, or 1.858 seconds.
    for (int b = 0; b < 40; ++b) {
        const auto samples = test::tone(bufferFrames, 1, 44100, b * bufferFrames);
        w.appendAudio(samples, bufferFrames, 20.0 + b * bufferFrames / 44100.0);
        w.waitForQueue();
    }
    EXPECT_EQ(w.firstSound(), 20.0);
    ASSERT_EQ(w.finish(std::nullopt), std::nullopt);
    const Json p = test::probe(file);
    EXPECT_EQ(p["format"]["tags"]["major_brand"], "M4A ");
    EXPECT_EQ(test::stream(p, "video"), nullptr);
    const Json* audio = test::stream(p, "audio");
    ASSERT_TRUE(audio);
    EXPECT_EQ((*audio)["sample_rate"], "44100");
    EXPECT_EQ((*audio)["channels"], 1);
    EXPECT_NEAR(test::number((*audio)["start_time"]), 0.0, 1e-3);
    EXPECT_NEAR(test::number((*audio)["duration"]), 40 * 2048 / 44100.0, 0.03);
}

// For a take with nothing to keep, finish returns the text to show, and the file does not outlive
// the writer. A movie needs a frame and a sound file needs sound, so only the third writer's file
// is left.
TEST(RecordingWriter, EmptyTakesAreDeletedWithTheirText) {
    MovieScratch folder;
    {
        RecordingWriter w(folder / "a.mov", 320, 180, false, 30, rate, 2, 0, Type::quickTimeMovie);
        feedSound(w, 1.0, 1.0);  // sound, but never a frame
        EXPECT_EQ(w.finish(std::nullopt), std::string(recorderText::noVideo));
    }
    {
        RecordingWriter w(folder / "b.m4a", 0, 0, true, 0, rate, 2, 0, Type::appleM4A);
        EXPECT_EQ(w.finish(2.0), std::string(recorderText::noSound));
    }
    {
        // Frames and no sound are a take.
        RecordingWriter w(folder / "c.mov", 320, 180, false, 30, rate, 2, 0, Type::quickTimeMovie);
        feedFrames(w, 320, 180, 1.0, 15);
        EXPECT_EQ(w.finish(std::nullopt), std::nullopt);
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"c.mov"});
}

TEST(RecordingWriter, AbandonedTakeLeavesNothing) {
    MovieScratch folder;
    {
        RecordingWriter w(folder / "gone.mov", 320, 180, false, 30, rate, 2, 0, Type::quickTimeMovie);
        // The writer is destroyed at the end of this block without finish, which gives the take
        // up, and its file goes with it. That is why the folder is read after the block.
        feedFrames(w, 320, 180, 1.0, 30);
    }
    EXPECT_TRUE(folder.names().empty());
}

TEST(RecordingWriter, RefusedFormatsAndPlaces) {
    MovieScratch folder;
    auto make = [&](const std::string& name, int w, int h, double sampleRate, int channels) {
        RecordingWriter writer(folder / name, w, h, false, 30, sampleRate, channels, 0, Type::quickTimeMovie);
    };
    try {
        // An odd width cannot be halved for the chroma planes of yuv420p, where each chroma sample
        // covers 2 × 2 pixels.
        make("odd.mov", 641, 360, rate, 2);
        FAIL();
    } catch (const RecordingError& e) {
        EXPECT_EQ(e.which(), RecordingError::Case::unsupportedVideo);
        EXPECT_EQ(e.userMessage(), recorderText::cameraFormat);
    }
    try {
        make("rate.mov", 640, 360, 0, 2);
        FAIL();
    } catch (const RecordingError& e) {
        EXPECT_EQ(e.which(), RecordingError::Case::unsupportedAudio);
        EXPECT_EQ(e.userMessage(), recorderText::microphoneFormat);
    }
    EXPECT_THROW(RecordingWriter(folder / "missing" / "x.mov", 640, 360, false, 30, rate, 2, 0, Type::quickTimeMovie),
                 Error);
    // An existing file is refused, not overwritten, and must still be there afterwards. The last
    // check also shows that the refused odd.mov and rate.mov left nothing behind.
    test::run("touch " + test::quoted(folder / "taken.mov"));
    EXPECT_THROW(make("taken.mov", 640, 360, rate, 2), Error);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"taken.mov"});
}

// A file-size limit makes every write past it fail, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process when a write passes the limit. With the signal
        // ignored, the write fails with an error instead and the writer gets to handle it.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Starting from the old values keeps the hard limit. Only the soft limit drops, and an
        // unprivileged process may raise that again, so the destructor can restore it.
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int);
};

TEST(RecordingWriter, FailedWriterLeavesNoBrokenFile) {
    for (const bool soundOnly : {false, true}) {
        MovieScratch folder;
        const auto file = folder / (soundOnly ? "full.m4a" : "full.mov");
        RecordingWriter w(file, 320, 180, soundOnly, 30, rate, 2, 0,
                          soundOnly ? Type::appleM4A : Type::quickTimeMovie);
        std::optional<std::string> text;
        {
            // Set once the writer exists, so the failure comes while media is written or finished,
            // not from the constructor. Five seconds of sound at 128 kbit/s take about 80000
            // bytes, far past 16384, so the sound-only take runs into the limit as well.
            FileSizeLimit limit(16 * 1024);
            if (!soundOnly) feedFrames(w, 320, 180, 1.0, 150);
            feedSound(w, 1.0, 5.0);
            text = w.finish(std::nullopt);
        }
        ASSERT_TRUE(text) << soundOnly;
        EXPECT_NE(*text, recorderText::cameraFormat);
        EXPECT_TRUE(folder.names().empty()) << soundOnly;
    }
}

TEST(RecordingWriter, TrimCutsLongSoundFilesOnly) {
    MovieScratch folder;
    struct Case {
        double length, target, expected;
    };
    // Length, target and expected length in seconds. A longer file is cut to the target, one
    // already shorter stays as it is, and a target of zero or below means no cut.
    for (const Case c : {Case{10.4, 10.0, 10.0}, Case{9.8, 10.0, 9.8}, Case{10.4, 0.0, 10.4}, Case{10.4, -1, 10.4}}) {
        const auto file = folder / "take.m4a";
        test::run("ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=" + std::to_string(c.length) +
                  " -c:a aac -b:a 128k " + test::quoted(file));
        ::chmod(file.c_str(), 0640);
        // Trimming must keep this attribute and the 0640 mode set above. If it puts a new file in
        // the old one's place, it has to carry both over.
        ASSERT_TRUE(xattr::set(file, "com.brennovar.cueline.id", "ABC"));
        const std::string before = test::run("md5sum < " + test::quoted(file));
        RecordingWriter::trim(file, c.target);
        EXPECT_NEAR(test::number(test::probe(file)["format"]["duration"]), c.expected, 0.025) << c.length << " " << c.target;
        // With nothing to cut, the bytes themselves must be unchanged; an equal duration alone
        // would not show a needless second encoding.
        if (c.expected == c.length) {
            EXPECT_EQ(test::run("md5sum < " + test::quoted(file)), before);
        }
        EXPECT_EQ(xattr::get(file, "com.brennovar.cueline.id"), "ABC");
        struct stat st {};
        ::stat(file.c_str(), &st);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"take.m4a"});
        std::filesystem::remove(file);
    }
}

TEST(RecordingWriter, SoundOnlyTakeWithAnEndTimeEndsThere) {
    MovieScratch folder;
    const auto file = folder / "sound.m4a";
    RecordingWriter w(file, 0, 0, true, 0, rate, 2, 0, Type::appleM4A);
    feedSound(w, 100.0, 10.4);
    ASSERT_EQ(w.finish(110.0), std::nullopt);
    EXPECT_NEAR(test::number(test::probe(file)["format"]["duration"]), 10.0, 0.025);
}

TEST(RecordingWriter, EncoderPresetFollowsThePixelsEachCoreMustEncode) {
    struct Row {
        int width, height, rate, cores;
        std::string_view preset;
    };
    // The preset follows width × height × rate / cores. 1920 × 1080 at 30 is 62.2 million pixels a
    // second: on 3 cores that is 20.7 million each and ultrafast, on 4 it is 15.6 million and
    // superfast, on 7 it is 8.9 million and veryfast. Turning the picture upright changes nothing,
    // and 0 cores gives the fastest preset instead of a division by zero.
    const Row rows[] = {
        {1920, 1080, 30, 2, "ultrafast"}, {1920, 1080, 30, 3, "ultrafast"}, {1920, 1080, 30, 4, "superfast"},
        {1920, 1080, 30, 6, "superfast"}, {1920, 1080, 30, 7, "veryfast"},  {1920, 1080, 30, 8, "veryfast"},
        {1280, 720, 30, 1, "ultrafast"},  {1280, 720, 30, 2, "superfast"},  {1280, 720, 30, 3, "veryfast"},
        {1080, 1920, 30, 2, "ultrafast"}, {640, 360, 30, 1, "veryfast"},    {3840, 2160, 30, 8, "ultrafast"},
        {1920, 1080, 15, 2, "superfast"}, {1920, 1080, 30, 0, "ultrafast"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(EncoderSpeed::h264Preset(r.width, r.height, r.rate, r.cores), r.preset)
            << r.width << "x" << r.height << "@" << r.rate << " on " << r.cores;
    }
    EXPECT_GE(EncoderSpeed::cores(), 1);
}

TEST(RecordingWriter, TheFastestPresetStaysHighProfileAtTheBitRate) {
    MovieScratch folder;
    const auto file = folder / "fast.mov";
    test::RecordingLogRecords log;
    {
        // With one core, 1280 × 720 at 30 puts 27.6 million pixels a second on it, which selects
        // ultrafast.
        test::OneCore pinned;
        ASSERT_EQ(EncoderSpeed::cores(), 1);
        RecordingWriter w(file, 1280, 720, false, 30, rate, 2, 0, Type::quickTimeMovie);
        feedFrames(w, 1280, 720, 20.0, 90);
        ASSERT_EQ(w.finish(std::nullopt), std::nullopt);
        EXPECT_EQ(w.droppedFrames(), 0);
    }
    EXPECT_TRUE(test::contains(log.messages(), "H.264 preset ultrafast for 1280x720 at 30 frames a second (cores: 1)"));
    EXPECT_TRUE(test::contains(log.messages(), "The take writer kept up: 90 frames written"));
    const Json p = test::probe(file);
    const Json* video = test::stream(p, "video");
    ASSERT_TRUE(video);
    // x264's ultrafast preset switches off CABAC and the 8 × 8 transform, so High profile does not
    // follow from the preset and is checked on its own.
    EXPECT_EQ((*video)["profile"], "High");
    EXPECT_EQ((*video)["nb_frames"], "90");
    // 1280 × 720 at 30 frames a second is below the 8 Mbit/s floor.
    EXPECT_NEAR(test::number((*video)["bit_rate"]), 8e6, 8e6 * 0.25);
}

TEST(RecordingWriter, AWriterThatFallsBehindDropsFramesAndSaysHowMany) {
    MovieScratch folder;
    const auto file = folder / "behind.mov";
    test::RecordingLogRecords log;
    RecordingWriter w(file, 1920, 1080, false, 30, rate, 2, 0, Type::quickTimeMovie);
    // A camera far faster than any encoder: nothing waits for the writer.
    const CameraFrame picture = test::cameraFrame(1920, 1080, 0, 0);
    constexpr int offered = 120;
    for (int i = 0; i < offered; ++i) {
        // Copying one ready picture and changing its stamp costs far less than drawing 120 of
        // them, and with no waitForQueue the frames outrun the encoder.
        CameraFrame f = picture;
        f.time = 30.0 + i / 30.0;
        w.appendVideo(f);
    }
    const std::int64_t dropped = w.droppedFrames();
    ASSERT_GT(dropped, 0);
    ASSERT_EQ(w.finish(std::nullopt), std::nullopt);
    const std::int64_t written = offered - dropped;
    EXPECT_EQ((*test::stream(test::probe(file), "video"))["nb_frames"], std::to_string(written));
    const auto messages = log.messages();
    EXPECT_TRUE(test::contains(messages, "The take writer fell behind: dropping camera frames"));
    EXPECT_TRUE(test::contains(messages, "The take writer fell behind: " + std::to_string(written) + " frames written, " +
                                       std::to_string(dropped) + " dropped"));
}

TEST(RecordingWriter, PicturesMissingBetweenThoseHandedOverAreCountedInTheLog) {
    struct Case {
        std::vector<int> skipped;  // frame numbers the camera's pictures never brought
        std::string said;
    };
    // Frames 10 to 12 are one gap and frame 40 is another. From frame 9 to 13 is 133 ms, four
    // intervals, so three are missing; from 39 to 41 is 67 ms, so one is. That makes four in all.
    for (const Case& c : {Case{{10, 11, 12, 40}, "The take missed 4 camera frames before its writer"}, Case{{}, ""}}) {
        MovieScratch folder;
        test::RecordingLogRecords log;
        RecordingWriter w(folder / "gaps.mov", 320, 180, false, 30, rate, 2, 0, Type::quickTimeMovie);
        // Odd frames come 6 ms late, so the steps alternate between 39.3 and 27.3 ms around the
        // 33.3 ms interval, and neither may count as a gap.
        for (int i = 0; i < 60; ++i) {
            if (std::find(c.skipped.begin(), c.skipped.end(), i) != c.skipped.end()) continue;
            // A camera's own jitter is not a missing frame.
            w.appendVideo(test::cameraFrame(320, 180, 5.0 + i / 30.0 + (i % 2 ? 0.006 : 0), i));
            w.waitForQueue();
        }
        ASSERT_EQ(w.finish(std::nullopt), std::nullopt);
        const auto messages = log.messages();
        const bool missed = std::any_of(messages.begin(), messages.end(),
                                        [](const std::string& m) { return m.find(" missed ") != std::string::npos; });
        EXPECT_EQ(missed, !c.said.empty());
        if (!c.said.empty()) {
            EXPECT_TRUE(test::contains(messages, c.said));
        }
        // A picture that was not handed over is no drop by the writer, so it still kept up, with
        // 56 frames in the first case and 60 in the second.
        EXPECT_TRUE(test::contains(messages, "The take writer kept up: " + std::to_string(60 - c.skipped.size()) +
                                                 " frames written"));
    }
}

}  // namespace
}  // namespace quillaro
