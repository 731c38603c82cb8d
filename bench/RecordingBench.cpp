// Writing a camera take: 60 s of 1920×1080 at 30 frames a second with 48 kHz stereo sound,
// through the recording writer (crop conversion, H.264 High and AAC, QuickTime file). The
// counter "realtime" is wall time over the take's length: the writer keeps up with a camera
// while it stays below 1. The same for the cut-out movie beside it (ProRes 4444 with alpha, 10 s).
// Run it pinned to two cores (taskset -c 0,1) to see a small machine.
//
// takeEndToEnd is the whole chain a presenter runs: the camera feed on GStreamer's test picture at
// 1920×1080, 30 frames a second, with the background blurred by the real person finder, through
// the composited preview into the recorder, for 10 or 60 s (or 10 s from the camera's first frame,
// the camera opening with the blur remembered), while the presenter's script is read
// aloud by espeak-ng into the microphone that the take records and the session follows with the
// real recogniser (the application's one tap feeding both). The take stops once it was handed 30
// frames a second. It reports the camera's frames, those that reached the feed, the composites,
// the frames handed to the take and those in the movie, the movie's length, the writer's drops,
// the frames the person finder segmented (it takes the newest frame whenever it is free), the
// preview's frame rate, the longest gap between two frames of the movie and the frame times it
// skips (and those of its first two seconds), the cores the take kept busy, the CPU time per composited frame and the script token the
// session's cursor reached (of the script's tokens); then ffmpeg encodes the movie's own frames with the writer's settings
// on the same cores ("ffmpeg_realtime", its wall time over the take's length).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <sstream>
#include <vector>

#include <sys/resource.h>

#include <qcoro/qcorotask.h>

#include "CameraTestSupport.h"
#include "RecordingTestSupport.h"
#include "FileAudioCapture.h"
#include "RealTimeTake.h"
#include "SoundSource.h"
#include "SpokenSentence.h"
#include "quillaro/core/VideoBitrate.h"
#include "quillaro/engine/AudioTap.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/CutoutWriter.h"
#include "quillaro/engine/EncoderSpeed.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/engine/RecordingWriter.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/platform/Uuid.h"

namespace {

using quillaro::CameraFrame;
using quillaro::CutoutWriter;
using quillaro::RecordingWriter;

// Camera-like pictures: a moving gradient with sensor noise, a few distinct ones reused.
std::vector<CameraFrame> pictures(int width, int height, int count) {
    std::vector<CameraFrame> list;
    std::minstd_rand noise(7);
    for (int i = 0; i < count; ++i) {
        CameraFrame f = CameraFrame::allocate(CameraFrame::PixelFormat::nv12, width, height, 0);
        std::uint8_t* y = f.mutablePlane(0);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                y[std::size_t(r) * f.strides[0] + c] = std::uint8_t(16 + (c / 4 + r / 4 + i * 3) % 200 + noise() % 8);
        std::uint8_t* uv = f.mutablePlane(1);
        for (int r = 0; r < height / 2; ++r)
            for (int c = 0; c < width; ++c) uv[std::size_t(r) * f.strides[1] + c] = std::uint8_t(110 + (r + c + i) % 36);
        list.push_back(f);
    }
    return list;
}

std::filesystem::path scratch() {
    const char* root = std::getenv("QUILLARO_SCRATCH");
    const std::filesystem::path folder =
        std::filesystem::path(root && *root ? root : std::filesystem::temp_directory_path().c_str()) /
        ("bench-" + quillaro::Uuid::random().text());
    std::filesystem::create_directories(folder);
    return folder;
}

void writeCameraTake(benchmark::State& state) {
    constexpr int width = 1920, height = 1080, fps = 30, seconds = 60;
    constexpr double rate = 48000;
    constexpr std::int64_t buffer = 2048;
    const auto frames = pictures(width, height, 30);
    std::vector<float> sound(buffer * 2);
    for (std::int64_t i = 0; i < buffer; ++i)
        sound[i * 2] = sound[i * 2 + 1] = float(0.2 * std::sin(2 * M_PI * 220 * double(i) / rate));
    const std::filesystem::path folder = scratch();

    double seconds_written = 0;
    for (auto _ : state) {
        const auto file = folder / "take.mov";
        std::filesystem::remove(file);
        RecordingWriter writer(file, width, height, false, fps, rate, 2, 0, RecordingWriter::FileType::quickTimeMovie);
        std::int64_t soundFrames = 0;
        for (int i = 0; i < fps * seconds; ++i) {
            const double t = 10.0 + double(i) / fps;
            CameraFrame f = frames[i % frames.size()];
            f.time = t;
            writer.appendVideo(f);
            while (double(soundFrames) / rate < t - 10.0 + 1.0 / fps) {
                writer.appendAudio(sound, buffer, 10.0 + double(soundFrames) / rate);
                soundFrames += buffer;
            }
            // The queue holds 32 pictures; a camera would wait a frame time, the benchmark waits
            // for the writer instead.
            if (i % 8 == 7) writer.waitForQueue();
        }
        if (writer.finish(std::nullopt)) state.SkipWithError("the take was not saved");
        seconds_written += seconds;
    }
    std::filesystem::remove_all(folder);
    state.counters["realtime"] =
        benchmark::Counter(seconds_written, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(writeCameraTake)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A person in an ellipse over transparency, premultiplied, as the composited preview makes it.
std::vector<CameraFrame> cutouts(int width, int height, int count) {
    std::vector<CameraFrame> list;
    for (int i = 0; i < count; ++i) {
        CameraFrame f = CameraFrame::allocate(CameraFrame::PixelFormat::bgra, width, height, 0);
        std::uint8_t* p = f.mutablePlane(0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double dx = (x - width / 2.0 - i * 4) / (width * 0.2), dy = (y - height / 2.0) / (height * 0.45);
                const int alpha = dx * dx + dy * dy < 1 ? 255 : 0;
                std::uint8_t* px = p + (std::size_t(y) * width + x) * 4;
                px[0] = std::uint8_t((x + i) % 256 * alpha / 255);
                px[1] = std::uint8_t(y % 256 * alpha / 255);
                px[2] = std::uint8_t(150 * alpha / 255);
                px[3] = std::uint8_t(alpha);
            }
        list.push_back(f);
    }
    return list;
}

void writeCutoutTake(benchmark::State& state) {
    constexpr int width = 1920, height = 1080, fps = 30, seconds = 10;
    const auto frames = cutouts(width, height, 30);
    const std::filesystem::path folder = scratch();
    double seconds_written = 0;
    for (auto _ : state) {
        CutoutWriter writer(folder / "take cut-out.mov", fps, width, height);
        for (int i = 0; i < fps * seconds; ++i) {
            writer.append(&frames[i % frames.size()], 10.0 + double(i) / fps);
            writer.waitForQueue();
        }
        if (!writer.finish(std::nullopt)) state.SkipWithError("the cut-out was not saved");
        std::filesystem::remove(folder / "take cut-out.mov");
        seconds_written += seconds;
    }
    std::filesystem::remove_all(folder);
    state.counters["realtime"] =
        benchmark::Counter(seconds_written, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(writeCutoutTake)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

namespace quillaro {
namespace {

// The writer's H.264 speed for this take, and what keeps it High profile.
std::string encoderOptions() {
    const std::string preset(EncoderSpeed::h264Preset(1920, 1080, 30, EncoderSpeed::cores()));
    return "-preset " + preset + (preset == "ultrafast" ? " -x264-params 8x8dct=1" : "");
}

// CPU time of every thread of this process so far.
double processSeconds() {
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

using bench::runEvents;

// What the presenter reads during the take, about a minute at 165 words a minute.
constexpr const char* script =
    "Good morning, and welcome to the first of our weekly updates. This week the team finished the new "
    "recording screen, and I want to show you what changed. The camera now blurs the room behind you, so "
    "nobody sees the laundry or the open door. The words you read stay close to the lens, and they move only "
    "when you speak. If you stop to think, the text waits. If you skip a line, it finds you again within a "
    "breath. We tested it on small laptops with two cores, because that is what most of our presenters carry. "
    "Every frame of the take is kept, the sound stays in step with the picture, and the file opens in every "
    "editor we tried. Next week we will look at the phone as a second camera, and at the shared library of "
    "scripts. Until then, record something short, send it to a friend, and tell us what you would change. "
    "Thank you for watching, and see you next Monday.";

// The script read aloud, 48 kHz stereo, with silence after it to the given length.
std::shared_ptr<follow::SoundFile> reading(const std::filesystem::path& folder, double seconds) {
    const std::vector<float> voice = bench::spokenSentence(script, folder / "reading", 165);
    auto sound = std::make_shared<follow::SoundFile>();
    sound->format = {48000, 2};
    sound->samples.assign(std::max(voice.size(), std::size_t(seconds * 48000)) * 2, 0.0f);
    for (std::size_t i = 0; i < voice.size(); ++i) sound->samples[i * 2] = sound->samples[i * 2 + 1] = voice[i];
    return sound;
}

void takeEndToEnd(benchmark::State& state) {
    const double seconds = double(state.range(0));
    static int argc = 1;
    static char name[] = "bench-RecordingBench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);

    auto cameras = std::make_shared<test::FakeCameraSystem>();
    CameraFormat format = test::rawFormat(1920, 1080, {30});
    format.pixelFormat = "YUY2";  // what most webcams deliver uncompressed
    // Moving bars: the picture changes every frame, as a camera's does.
    cameras->add(test::testCamera("bench", {format}, true,
                                  {"videotestsrc", {{"is-live", "true"}, {"pattern", "smpte"}, {"horizontal-speed", "4"}}}));
    CameraFeed feed(cameras);
    test::CountingCamera camera(feed);
    const std::filesystem::path folder = scratch();
    auto microphone = std::make_shared<follow::FileAudioCapture>(
        std::make_unique<follow::SoundSamples>(reading(folder, seconds + 30)), follow::FileAudioCapture::Pace::realTime,
        Timeline::system());
    AudioTap tap(microphone);
    Recorder recorder(tap, camera, [](const std::filesystem::path&) { return std::optional<std::int64_t>(1e12); });

    // The session as the application makes it, the sound file being the only microphone and its
    // models kept beside the bench's other files.
    auto services = CuelineSession::Services::real();
    services.microphoneAccess = [] { return MicrophoneAccess::authorized; };
    services.requestMicrophoneAccess = [] { return MicrophoneAccess::authorized; };
    services.availableInputs = [] { return std::vector<AudioInput>{}; };
    const auto models = std::filesystem::temp_directory_path() / "quillaro-recording-bench-models";
    services.modelsDirectory = [models] { return std::optional<std::filesystem::path>(models); };
    CuelineSession session(Script(), SpeechModel::balanced, tap, std::move(services));
    session.load(script);

    std::atomic<std::int64_t> arrived = 0, composited = 0;
    feed.sendPreview([&](const CameraFrame&) { ++arrived; });
    // A view that draws every composite it is given.
    CompositedPreviewLayer& layer = feed.composited().layer();
    layer.onFrame([&] {
        if (layer.take()) ++composited;
    });
    CameraAdjustment blurred;
    blurred.background = CameraBackground{CameraBackground::Blur{}};
    // Argument 1: the camera opens with the blur remembered and the take starts with its first
    // frame, so the person finder has only the camera's start to get ready in; else the blur is
    // chosen and the blurred preview drawn for 3 s before the take.
    const bool atOnce = state.range(1) == 1;
    if (!atOnce) {
        feed.start(std::nullopt);
        feed.adjust(blurred);
    }
    QCoro::waitFor(session.start());
    if (!std::holds_alternative<session_phase::Running>(session.phase())) {
        state.SkipWithError("following did not start");
        std::filesystem::remove_all(folder);
        return;
    }
    if (atOnce) {
        feed.remember({{"bench", blurred}});
        feed.start(std::nullopt);
        while (arrived == 0) runEvents(0.001);
    } else {
        runEvents(3);  // the models load and the pipeline settles
    }

    std::filesystem::path movie;
    const std::uint64_t segmentedBefore = feed.composited().segmented();
    double cpu = 0, wall = seconds;
    for (auto _ : state) {
        arrived = composited = camera.handed = 0;
        const double cpuBefore = processSeconds();
        const auto began = std::chrono::steady_clock::now();
        recorder.start(folder, "Bench", json::dateFromSeconds1970(1767261600));
        if (!recorder.isRecording()) {
            state.SkipWithError(recorder.failure().value_or("the take did not start").c_str());
            break;
        }
        // The take runs until it was handed a whole take's frames, or a while longer when it loses
        // some: "written" and "missing" then show what it kept.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds + 5);
        while (camera.handed < std::llround(seconds * 30) && std::chrono::steady_clock::now() < deadline)
            runEvents(0.02);
        QCoro::waitFor(recorder.stop());
        if (!recorder.lastRecording()) {
            state.SkipWithError(recorder.failure().value_or("the take was not saved").c_str());
            break;
        }
        movie = *recorder.lastRecording();
        cpu = processSeconds() - cpuBefore;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }
    const std::uint64_t segmented = feed.composited().segmented() - segmentedBefore;
    state.counters["followed_to"] = session.cursor();
    state.counters["script_tokens"] = double(session.script().tokens().size());
    session.stop();
    feed.sendPreview({});
    layer.onFrame({});
    feed.stop();
    if (movie.empty()) return;

    const auto times = test::pictureTimes(movie);
    double gap = 0;
    for (std::size_t i = 1; i < times.size(); ++i) gap = std::max(gap, times[i] - times[i - 1]);
    // What a camera delivers in that time; the test picture waits for the feed when it is slower.
    state.counters["camera"] = seconds * 30;
    state.counters["take_s"] = times.empty() ? 0 : times.back() - times.front() + 1.0 / 30;
    state.counters["arrived"] = double(arrived);
    state.counters["composited"] = double(composited);
    state.counters["handed"] = double(camera.handed);
    state.counters["written"] = double(times.size());
    state.counters["dropped"] = double(camera.handed - std::int64_t(times.size()));
    state.counters["segmented"] = double(segmented);
    state.counters["preview_fps"] = double(composited) / wall;
    // The cores the take kept busy, on a machine that may be running other work too.
    state.counters["cores_used"] = cpu / wall;
    // What one composited frame cost, the test picture's own drawing included: below 66 ms two
    // free cores keep up with 30 frames a second.
    state.counters["cpu_ms_per_frame"] = composited ? cpu * 1000 / double(composited) : 0;
    state.counters["max_gap_ms"] = gap * 1000;
    // Frame times the movie skips between its first and last picture.
    state.counters["missing"] =
        times.empty() ? 0 : std::round((times.back() - times.front()) * 30) + 1 - double(times.size());
    // Those of them in the take's first two seconds, while the writer and the encoder start.
    double startMissing = 0;
    for (std::size_t i = 1; i < times.size() && times[i - 1] - times.front() < 2; ++i)
        startMissing += std::max(0.0, std::round((times[i] - times[i - 1]) * 30) - 1);
    state.counters["missing_first_2s"] = startMissing;

    // ffmpeg on the same frames, with the writer's settings, on the cores this program may use.
    const auto raw = folder / "frames.nv12";
    test::run("ffmpeg -v error -y -i " + test::quoted(movie) + " -f rawvideo -pix_fmt nv12 " + test::quoted(raw));
    const auto begin = std::chrono::steady_clock::now();
    test::run("ffmpeg -v error -y -f rawvideo -pix_fmt nv12 -s 1920x1080 -r 30 -i " + test::quoted(raw) +
              " -c:v libx264 " + encoderOptions() + " -profile:v high -bf 0 -g 60 -b:v " +
              std::to_string(VideoBitrate::forSize(Size{1920, 1080}, 30)) + " -f mov " +
              test::quoted(folder / "ffmpeg.mov"));
    const double encoding = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.counters["ffmpeg_realtime"] = encoding * 30 / double(times.size());
    std::filesystem::remove_all(folder);
}

// 10 s to try a change, 60 s for the figures; the take at the camera's first frame.
BENCHMARK(takeEndToEnd)
    ->Args({10, 0})
    ->Args({60, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace quillaro
