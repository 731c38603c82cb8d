// A take as a presenter records one: the camera feed on GStreamer's test picture, the recorder and
// the real recogniser hearing an espeak-ng reading of a three-chapter script on the test sound
// server, on the system's clock.

// The sound helpers first: their shell and wait helpers are the ones these files' own use.
#include "SoundTestSupport.h"
#include "TakeTestSupport.h"
#include "quillaro/engine/AudioInputCatalog.h"

#include <QProcess>

#include <unistd.h>

namespace quillaro {
namespace {

using namespace std::chrono_literals;

// The opening chapter is longer than the aligner's look-ahead, so the cursor settles in it.
const std::vector<std::vector<std::string>> chapters{
    {"Good evening, and thank you for joining us tonight.",
     "We spent the last year building a tool that listens while you speak.",
     "It keeps the words in front of you, right where your eyes expect them.",
     "There is no scroll speed to set, because there is nothing to guess.",
     "When you pause, the text waits for you."},
    {"When you skip ahead, it finds you again.",
     "Most speakers never notice the screen at all, and that is the point."},
    {"Tonight I want to show you how it works, and why it matters.",
     "Thank you for listening, and enjoy the rest of the evening."},
};
const std::vector<std::string> titles{"Welcome", "The Tool", "Goodbye"};
const std::string identity = "B1C2D3E4-0000-4000-8000-000000000001";

// With --only-values getfattr prints the bare value without its name, so the result can be
// compared or parsed as it stands. Its error output is dropped, so a missing attribute shows up as
// an empty string. The path sits between single quotes in the shell command and must contain none
// itself.
std::string attribute(const std::filesystem::path& file, const std::string& name) {
    std::string value = test::run("getfattr --only-values -n user.com.brennovar.cueline." + name + " '" +
                                  file.string() + "' 2>/dev/null");
    return value;
}

struct RealTake : ::testing::Test {
    void SetUp() override {
        test::ensureApplication();
        ::setenv("TZ", "UTC", 1);
    }
};

TEST_F(RealTake, ACameraTakeOfThreeChaptersCarriesItsTagsAndChapterTrack) {
    QUILLARO_REQUIRE_SOUND_SERVER();
    const auto [text, sentences] = test::chapteredScript(titles, chapters);
    // The process id in the folder name, and in the sink's name below, keeps two runs at the same
    // time apart.
    const auto reading = test::readSentences(sentences, test::scratch("take-reading-" + std::to_string(::getpid())));

    test::PrivateSink sink("quillaro_take_" + std::to_string(::getpid()));
    ASSERT_TRUE(sink.isLoaded());
    auto sessionServices = CuelineSession::Services::real();
    // The lambda holds its own copy of the monitor's name because the session's services keep it
    // beyond this statement. The monitor joins the real inputs while the catalog has a device for
    // it, which lets useInput() below choose it like a microphone.
    sessionServices.availableInputs = [monitor = sink.monitor()] {
        auto inputs = AudioInputCatalog::available();
        if (AudioInputCatalog::deviceID(monitor)) inputs.push_back(AudioInput{monitor, "Private microphone", false});
        return inputs;
    };
    AudioTap tap;
    CuelineSession session(Script(""), SpeechModel::balanced, tap, sessionServices);
    session.load(text);
    session.useInput(sink.monitor());
    auto cameras = std::make_shared<test::FakeCameraSystem>();
    cameras->add(test::testCamera("cam", {test::rawFormat(320, 180, {30})}, true));
    CameraFeed camera(cameras, std::make_unique<testing::FakeSegmenter>());
    Recorder recorder(tap, camera, [](const std::filesystem::path&) { return std::optional<std::int64_t>(); });
    test::ScratchFolder folder;
    // The settings live in the scratch folder, so the run neither reads nor changes the user's
    // own.
    UserDefaults defaults(folder / "config", "com.tovanely.Quillaro");
    CuelineSettings settings(defaults);
    settings.setRecordingsFolder(folder / "Takes");
    settings.setRecordingMode(RecordingMode::cameraAndSound);
    settings.setModel(SpeechModel::balanced);

    TakeController::Closures closures;
    // The identity handed over here is the value the saved movie's "script" attribute is compared
    // with at the end.
    closures.script = [] { return RecordedScript{"Talk", identity}; };
    TakeController takes(session, camera, recorder, settings, std::move(closures), {});
    takes.start();
    // The wait ends on whatever phase follows the countdown, so a take that fails stops it early
    // and the assertion below reports it. It also relies on start() leaving Idle before it
    // returns, since Idle would satisfy the condition at once.
    ASSERT_TRUE(test::eventually([&] { return !std::holds_alternative<take_phase::Preparing>(takes.phase()) &&
                                              !std::holds_alternative<take_phase::CountingDown>(takes.phase()); },
                                 60));
    ASSERT_TRUE(std::holds_alternative<take_phase::Running>(takes.phase()));
    EXPECT_EQ(tap.deviceUID(), sink.monitor());

    QProcess player;
    // Playing into the private sink is what the session hears, because its input is that sink's
    // monitor. No real microphone or loudspeaker takes part.
    player.start("paplay", {"-d", QString::fromStdString(sink.name()), QString::fromStdString(reading.wav.string())});
    ASSERT_TRUE(player.waitForStarted());
    // The limit follows the length of the reading: one of 31.7 seconds is cut to 31 and gives 51.
    // The result is not asserted, so a player that hangs shows up in the chapter checks further
    // down.
    test::eventually([&] { return player.state() == QProcess::NotRunning; }, int(reading.duration) + 20);
    // The last words' way through the recogniser.
    test::eventually([] { return false; }, 2);
    // The marks are copied while the take still runs, because a finished stop() leaves the
    // controller without a marker.
    ASSERT_TRUE(takes.marker());
    const std::vector<ChapterMark> heard = takes.marker()->marks();
    QCoro::waitFor(takes.stop());
    ASSERT_TRUE(std::holds_alternative<take_phase::Idle>(takes.phase()));
    ASSERT_TRUE(takes.lastSaved());
    const auto movie = *takes.lastSaved();

    const Json probed = Json::parse(test::run("ffprobe -v error -print_format json -show_streams -show_chapters '" +
                                              movie.string() + "'"));
    std::vector<std::string> codecs;
    // A stream without a codec name adds an empty string instead of throwing.
    for (const auto& stream : probed["streams"]) codecs.push_back(stream.value("codec_name", ""));
    // Each codec is searched for anywhere in the list, so the order of the streams and a further
    // stream for the chapters do not matter.
    EXPECT_NE(std::find(codecs.begin(), codecs.end(), "h264"), codecs.end());
    EXPECT_NE(std::find(codecs.begin(), codecs.end(), "aac"), codecs.end()) << probed["streams"].dump();
    // The count is asserted rather than expected because the lines below index all three chapters.
    ASSERT_EQ(probed["chapters"].size(), 3u) << probed["chapters"].dump();
    // ffprobe writes its times as JSON strings, hence the conversion to a number.
    EXPECT_DOUBLE_EQ(std::stod(probed["chapters"][0]["start_time"].get<std::string>()), 0.0);
    for (std::size_t c = 0; c < titles.size(); ++c) EXPECT_EQ(probed["chapters"][c]["tags"]["title"], titles[c]);

    EXPECT_EQ(attribute(movie, "script"), identity);
    // The marks are stored twice, as the movie's chapter track and as JSON in this attribute, and
    // both must carry the same titles in the same order.
    const Json marks = Json::parse(attribute(movie, "chapterMarks"));
    ASSERT_EQ(marks.size(), 3u) << marks.dump();
    for (std::size_t c = 0; c < titles.size(); ++c) EXPECT_EQ(marks[c]["title"], titles[c]);
    // On the real clock the first mark may fall slightly after the start, so it gets a second of
    // room, while the chapter track above has to begin at exactly zero.
    EXPECT_LT(marks[0]["seconds"].get<double>(), 1.0);
    EXPECT_LT(marks[0]["seconds"].get<double>(), marks[1]["seconds"].get<double>());
    EXPECT_LT(marks[1]["seconds"].get<double>(), marks[2]["seconds"].get<double>());
    EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
}  // namespace quillaro
