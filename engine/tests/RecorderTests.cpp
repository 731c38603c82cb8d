/*
 * Runs a Recorder against a fake camera and a real AudioTap fed by a fake microphone, then
 * inspects the files it leaves with ffprobe. A typical test sets the fakes' state, starts a take,
 * pushes frames and sound with made-up clock times, waits for stop() and checks failure(),
 * lastRecording() and the folder. Date and time zone are fixed, so file names can be compared
 * exactly. Stopping is a coroutine, so it needs the Qt application that the fixture's SetUp
 * provides.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

#include "RecorderFakes.h"
#include "RecordingTestSupport.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/engine/RecorderTexts.h"

namespace quillaro {
namespace {

using test::FakeCamera;
using test::FakeSoundCapture;
using test::MovieScratch;

// Reuses an application that already exists, since Qt allows one at a time. QCoreApplication keeps
// references to argc and argv, so they are static and live as long as it does.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "engine_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

// Gives each test a new folder, fakes and recorder, with helpers that push evenly timed pictures
// and sound. Clock times are plain seconds chosen by the test; nothing waits for real time to
// pass.
class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        ::setenv("TZ", "UTC", 1);
    }

    // Pictures come 30 to the second: 12 of them from 100.0 end at about 100.367. Their 640 by 360
    // matches the fake camera's default size.
    void frames(int count, double from = 100.0, const CameraFrame* cutout = nullptr) {
        for (int i = 0; i < count; ++i)
            camera.deliver(test::cameraFrame(640, 360, from + i / 30.0, i), cutout);
    }
    // Each buffer lasts 2048 / 48000 s, about 42.7 ms, and the tone's phase carries on from one
    // buffer to the next.
    void sound(int buffers, double from = 100.0) {
        for (int b = 0; b < buffers; ++b) {
            const auto s = test::tone(2048, 2, 48000, b * 2048);
            capture->push(s, 2048, from + b * 2048 / 48000.0);
        }
    }

    // The order of these members matters: each is built from those above it, and destruction runs
    // in reverse, so the recorder goes before the tap, the camera and the free-space value its
    // callback reads.
    MovieScratch folder;
    std::shared_ptr<FakeSoundCapture> capture = std::make_shared<FakeSoundCapture>();
    AudioTap tap{capture};
    FakeCamera camera;
    // Left empty, the free space is unknown, and the recorder does not refuse a take for that.
    std::optional<std::int64_t> freeBytes;
    Recorder recorder{tap, camera, [this](const std::filesystem::path&) { return freeBytes; }};
    const Date date = json::dateFromSeconds1970(1767261600);  // 2026-01-01 10:00:00 UTC
};

TEST_F(RecorderTest, Prechecks) {
    const auto into = folder / "Takes";
    struct Case {
        bool running;
        std::optional<Size> size;
        std::optional<std::int64_t> free;
        std::optional<std::string_view> camera, sound;
    };
    // The camera's state matters to precheck but not to precheckSound, while low space stops both.
    // The limit is tested from both sides: 999,999,999 bytes is refused and 1,000,000,000 is
    // enough.
    const std::vector<Case> cases = {
        {true, Size{640, 360}, std::nullopt, std::nullopt, std::nullopt},
        {false, Size{640, 360}, std::nullopt, recorderText::cameraOff, std::nullopt},
        {true, std::nullopt, std::nullopt, recorderText::cameraOff, std::nullopt},
        {true, Size{640, 360}, 999'999'999, recorderText::noFreeSpace, recorderText::noFreeSpace},
        {true, Size{640, 360}, 1'000'000'000, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        camera.running = c.running;
        camera.size = c.size;
        freeBytes = c.free;
        auto expect = [](std::optional<std::string_view> v) {
            return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
        };
        EXPECT_EQ(recorder.precheck(into), expect(c.camera));
        EXPECT_EQ(recorder.precheckSound(into), expect(c.sound));
    }
    // A plain file stands where the parent folder should be, so the folder cannot be made. Free
    // space is still the billion bytes of the last case, so it cannot be the reason.
    test::run("touch " + test::quoted(folder / "file"));
    EXPECT_EQ(recorder.precheckSound(folder / "file" / "Takes"), std::string(recorderText::folderUnwritable));
}

TEST_F(RecorderTest, CameraTakeIsSavedUnderItsName) {
    camera.adjustmentValue.pictureDelay = 120;
    camera.rate = std::nullopt;  // recorded at 30
    int changes = 0;
    QObject::connect(&recorder, &Recorder::isRecordingChanged, [&] { ++changes; });
    recorder.start(folder / "New folder", std::nullopt, date);
    ASSERT_TRUE(recorder.isRecording());
    EXPECT_EQ(recorder.failure(), std::nullopt);
    EXPECT_EQ(recorder.startedAt(), date);
    // A moment before the start counts as zero, not as a negative time.
    EXPECT_EQ(recorder.elapsed(date - std::chrono::seconds(5)), 0.0);
    EXPECT_EQ(recorder.elapsed(date + std::chrono::milliseconds(2500)), 2.5);
    EXPECT_TRUE(tap.isRunning());
    EXPECT_TRUE(camera.hasSink());

    // Both buffers end by about 99.085, well before the first picture at 100.0.
    sound(2, 99.0);  // before the first frame: not recorded
    EXPECT_EQ(recorder.firstSoundTime(), std::nullopt);
    frames(12);
    sound(10);
    // This is 0.12 s after the first kept buffer at 100.0, in line with the pictureDelay of 120
    // set above.
    EXPECT_EQ(recorder.firstSoundTime(), 100.12);

    // A second start while recording changes nothing.
    camera.running = false;
    // The camera is off by now, so a start that ran its checks would report a failure; none
    // appears.
    recorder.start(folder / "New folder", std::nullopt, date);
    EXPECT_EQ(recorder.failure(), std::nullopt);

    QCoro::waitFor(recorder.stop());
    EXPECT_FALSE(recorder.isRecording());
    // One change for the start and one for the stop; the ignored second start signals nothing.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(recorder.startedAt(), std::nullopt);
    EXPECT_EQ(recorder.firstSoundTime(), std::nullopt);
    EXPECT_FALSE(tap.isRunning());
    EXPECT_FALSE(camera.hasSink());
    EXPECT_EQ(recorder.failure(), std::nullopt);
    // No title was given, so a default one opens the name. The missing folder has been created as
    // well.
    const auto file = folder / "New folder" / "Cueline 2026-01-01 at 10.00.00.mov";
    ASSERT_EQ(recorder.lastRecording(), file);
    const Json p = test::probe(file);
    const Json* video = test::stream(p, "video");
    ASSERT_TRUE(video);
    EXPECT_EQ((*video)["width"], 640);
    // ffprobe prints this count as text, hence the quotes. All 12 pictures must be in the file.
    EXPECT_EQ((*video)["nb_frames"], "12");
    EXPECT_NE(test::stream(p, "audio"), nullptr);

    // Stopping again does nothing.
    QCoro::waitFor(recorder.stop());
    EXPECT_EQ(recorder.lastRecording(), file);
}

TEST_F(RecorderTest, PortraitCropSetsThePictureSize) {
    camera.size = Size{1280, 720};
    camera.framingValue = CameraFraming::portrait;
    recorder.start(folder.path(), "Intro", date);
    ASSERT_TRUE(recorder.isRecording());
    for (int i = 0; i < 5; ++i) camera.deliver(test::cameraFrame(1280, 720, 10 + i / 30.0, i), nullptr);
    QCoro::waitFor(recorder.stop());
    ASSERT_TRUE(recorder.lastRecording());
    EXPECT_EQ(recorder.lastRecording()->filename(), "Intro 2026-01-01 at 10.00.00.mov");
    const Json p = test::probe(*recorder.lastRecording());
    // A 9:16 slice of 720 rows would be 405 wide; the expected 406 is the next even number.
    EXPECT_EQ((*test::stream(p, "video"))["width"], 406);
    EXPECT_EQ((*test::stream(p, "video"))["height"], 720);
}

TEST_F(RecorderTest, SoundOnlyTake) {
    recorder.startSound(folder.path(), "Intro", date);
    ASSERT_TRUE(recorder.isRecording());
    EXPECT_FALSE(camera.hasSink());
    sound(20, 50.0);
    EXPECT_EQ(recorder.firstSoundTime(), 50.0);
    // The sound ends at about 50.853, long before the stop time of 52.0. The duration checked
    // below follows the sound, 20 × 2048 / 48000 = 0.853 s, and is not stretched to the stop time.
    QCoro::waitFor(recorder.stop(52.0));
    ASSERT_EQ(recorder.lastRecording(), folder / "Intro 2026-01-01 at 10.00.00.m4a");
    const Json p = test::probe(*recorder.lastRecording());
    EXPECT_EQ(test::stream(p, "video"), nullptr);
    EXPECT_NEAR(test::number(p["format"]["duration"]), 20 * 2048 / 48000.0, 0.03);
}

// Each step sets up one cause, starts, and puts the cause right before the next, so every failure
// text belongs to a single cause. A new start replaces the failure of the one before.
TEST_F(RecorderTest, FailedStartsLeaveNoFile) {
    camera.running = false;
    recorder.start(folder.path(), "Intro", date);
    EXPECT_EQ(recorder.failure(), std::string(recorderText::cameraOff));
    camera.running = true;
    freeBytes = 10;
    recorder.startSound(folder.path(), "Intro", date);
    EXPECT_EQ(recorder.failure(), std::string(recorderText::noFreeSpace));
    freeBytes.reset();
    capture->sound.channels = 0;
    recorder.start(folder.path(), "Intro", date);
    EXPECT_EQ(recorder.failure(), std::string(recorderText::microphoneFormat));
    capture->sound.channels = 2;
    // One pixel each way is too small for a movie, although the camera is running and reports a
    // size.
    camera.size = Size{1, 1};
    recorder.start(folder.path(), "Intro", date);
    EXPECT_EQ(recorder.failure(), std::string(recorderText::cameraFormat));
    camera.size = Size{640, 360};

    // The microphone cannot open: the file the take had begun is removed.
    capture->refusal = "Connection refused";
    recorder.start(folder.path(), "Intro", date);
    // The text is a fixed opening followed by the message of the AudioError that the fake threw.
    EXPECT_EQ(recorder.failure(), "Could not open the microphone: Connection refused");
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(camera.hasSink());
    // This overload names the file itself instead of a folder and a title. The microphone still
    // refuses here.
    recorder.startSound(folder / "take.m4a", date);
    EXPECT_FALSE(recorder.isRecording());
    // names() lists hidden entries too, so a leftover working file would also be caught.
    EXPECT_TRUE(folder.names().empty());

    recorder.dismissFailure();
    EXPECT_EQ(recorder.failure(), std::nullopt);
}

TEST_F(RecorderTest, TakeWithoutFramesIsDeleted) {
    recorder.start(folder.path(), std::nullopt, date);
    // Sound alone does not make a camera take: it is kept only from the first picture on, and none
    // comes.
    sound(10);
    QCoro::waitFor(recorder.stop());
    EXPECT_EQ(recorder.failure(), std::string(recorderText::noVideo));
    EXPECT_EQ(recorder.lastRecording(), std::nullopt);
    EXPECT_TRUE(folder.names().empty());

    recorder.startSound(folder.path(), std::nullopt, date);
    // The new start has cleared the failure left by the take before.
    EXPECT_EQ(recorder.failure(), std::nullopt);
    QCoro::waitFor(recorder.stop(3.0));
    EXPECT_EQ(recorder.failure(), std::string(recorderText::noSound));
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(RecorderTest, CutoutMovieBesideTheTake) {
    camera.adjustmentValue.savesCutout = true;
    recorder.start(folder.path(), "Intro", date);
    const CameraFrame cut = test::solidFrame(640, 360, 0, {0, 0, 255, 128});
    // The first picture comes without a cut-out, as if none were ready yet; the cut-out movie must
    // still be made from the five that follow.
    camera.deliver(test::cameraFrame(640, 360, 100.0, 0), nullptr);
    for (int i = 1; i < 6; ++i) camera.deliver(test::cameraFrame(640, 360, 100.0 + i / 30.0, i), &cut);
    QCoro::waitFor(recorder.stop());
    EXPECT_EQ(recorder.failure(), std::nullopt);
    const auto cutout = folder / "Intro 2026-01-01 at 10.00.00 cut-out.mov";
    const Json p = test::probe(cutout);
    EXPECT_EQ((*test::stream(p, "video"))["codec_name"], "prores");
    EXPECT_EQ((*test::stream(p, "video"))["width"], 640);
}

TEST_F(RecorderTest, CutoutThatCannotBeMadeIsLeftOut) {
    camera.adjustmentValue.savesCutout = true;
    const auto taken = folder / "Intro 2026-01-01 at 10.00.00 cut-out.mov";
    // An empty file already holds the cut-out's name. The take must go ahead without a cut-out,
    // report no failure and leave that file untouched, which the zero size at the end shows.
    test::run("touch " + test::quoted(taken));
    recorder.start(folder.path(), "Intro", date);
    ASSERT_TRUE(recorder.isRecording());
    EXPECT_EQ(recorder.failure(), std::nullopt);
    frames(5);
    QCoro::waitFor(recorder.stop());
    EXPECT_EQ(recorder.failure(), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_empty(taken));
}

TEST_F(RecorderTest, FailedMovieTakesItsCutoutWithIt) {
    camera.adjustmentValue.savesCutout = true;
    recorder.start(folder.path(), "Intro", date);
    const CameraFrame cut = test::solidFrame(640, 360, 0, {0, 0, 255, 128});
    for (int i = 0; i < 5; ++i) camera.deliver(test::cameraFrame(640, 360, 100.0 + i / 30.0, i), &cut);
    // Something takes the movie's name while the take runs: the movie cannot be put in place.
    test::run("touch " + test::quoted(folder / "Intro 2026-01-01 at 10.00.00.mov"));
    QCoro::waitFor(recorder.stop());
    EXPECT_EQ(recorder.failure(), std::string(recorderText::notSaved));
    // Only the file made by touch remains: the cut-out is gone although its own name was free, and
    // no hidden working file is left.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"Intro 2026-01-01 at 10.00.00.mov"});
}

// The recorder goes before its take's files are finished (the task can only end on a later turn
// of the event loop): the files still end as they would have, and the gone recorder is left alone.
TEST_F(RecorderTest, TakeEndsWhenItsRecorderIsGone) {
    // The two rounds cover a movie that is put in place and one whose name gets taken. Each has
    // its own folder, so the file touched in one cannot affect the other.
    for (const bool movieFails : {false, true}) {
        SCOPED_TRACE(movieFails);
        MovieScratch into;
        camera.adjustmentValue.savesCutout = true;
        // This recorder borrows the fixture's tap and camera, which outlive it. The fixture's own
        // recorder stays idle.
        auto gone = std::make_unique<Recorder>(tap, camera, [](const std::filesystem::path&) { return std::nullopt; });
        gone->start(into.path(), "Intro", date);
        ASSERT_TRUE(gone->isRecording());
        const CameraFrame cut = test::solidFrame(640, 360, 0, {0, 0, 255, 128});
        for (int i = 0; i < 5; ++i) camera.deliver(test::cameraFrame(640, 360, 100.0 + i / 30.0, i), &cut);
        if (movieFails) test::run("touch " + test::quoted(into / "Intro 2026-01-01 at 10.00.00.mov"));
        // stop() runs up to its first suspension and hands back the task. The recorder is then
        // destroyed while the task is pending, so the rest of the coroutine must not touch any of
        // its members. waitFor turns the event loop until the files are finished.
        QCoro::Task<> stopping = gone->stop();
        gone.reset();
        QCoro::waitFor(std::move(stopping));
        if (movieFails) {
            EXPECT_EQ(into.names(), std::vector<std::string>{"Intro 2026-01-01 at 10.00.00.mov"});
        } else {
            const Json p = test::probe(into / "Intro 2026-01-01 at 10.00.00.mov");
            // All five pictures handed over before the stop must be in the movie, even though the
            // recorder is gone.
            EXPECT_EQ((*test::stream(p, "video"))["nb_frames"], "5");
            EXPECT_TRUE(std::filesystem::exists(into / "Intro 2026-01-01 at 10.00.00 cut-out.mov"));
        }
    }
}

}  // namespace
}  // namespace quillaro
