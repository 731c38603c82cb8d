// Stopping a camera take: from the take controller's stop to the saved movie, tagged with its
// script and chapter marks and carrying its chapter track. The take is 60 s of GStreamer's
// moving test picture at 1920×1080, 30 frames a second, with a tone for sound, read through three
// chapters (the recogniser is the engine tests' fake, told the chapters' words at 0, 20 and 40 s).
// Only the stop is timed. Run it pinned to two cores (taskset -c 0,1) to see a small machine.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "CameraTestSupport.h"
#include "FakeSpeech.h"
#include "FileAudioCapture.h"
#include "RealTimeTake.h"
#include "RecordingTestSupport.h"
#include "ScratchFolder.h"
#include "SegmentationFixtures.h"
#include "SoundSource.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/AudioTap.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/library/RecordingChapter.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {
namespace {

// Puts the session, recorder and take controller around a fake camera, a microphone fed from
// generated sound and a scripted recogniser, then records one take in real time. The order
// matters: settings and closures are in place before start, the words are spoken only once the
// take is running, and the clock covers nothing but the wait for stop. Afterwards the saved movie
// is probed, and its length, chapters and marks are reported as counters.
const std::string talk = "# Welcome\nGood evening and welcome to the show.\n"
                         "# Weather\nThe snow came early this year in the mountains.\n"
                         "# Roads\nThe roads closed before the first of November.\n";
// Each entry repeats the one before and adds to it, as a growing partial transcript does. The
// second reaches into the Weather chapter and the third into Roads.
const std::vector<std::string> heard{
    "good evening and welcome to the show",
    "good evening and welcome to the show the snow came early this year",
    "good evening and welcome to the show the snow came early this year in the mountains the roads closed"};

using bench::runEvents;
using bench::tone;

void stopCameraTake(benchmark::State& state) {
    constexpr double seconds = 60;
    test::ensureApplication();

    auto cameras = std::make_shared<test::FakeCameraSystem>();
    CameraFormat format = test::rawFormat(1920, 1080, {30});
    format.pixelFormat = "YUY2";
    cameras->add(test::testCamera("bench", {format}, true,
                                  {"videotestsrc", {{"is-live", "true"}, {"pattern", "smpte"}, {"horizontal-speed", "4"}}}));
    CameraFeed camera(cameras, std::make_unique<testing::FakeSegmenter>());
    auto sound = std::make_shared<follow::SoundFile>();
    sound->format = {48000, 2};
    // Thirty seconds more than the take, 90 × 48000 = 4,320,000 frames, so the sound does not run
    // out while the take starts or stops.
    sound->samples = tone(std::int64_t((seconds + 30) * 48000));
    auto microphone = std::make_shared<follow::FileAudioCapture>(std::make_unique<follow::SoundSamples>(sound),
                                                                 follow::FileAudioCapture::Pace::realTime,
                                                                 Timeline::system());
    AudioTap tap(microphone);
    // The same answer for every path, so the recorder's behaviour does not depend on the disk of
    // the machine.
    Recorder recorder(tap, camera, [](const std::filesystem::path&) { return std::optional<std::int64_t>(1e12); });
    test::FakeSpeech speech;
    auto sessionServices = CuelineSession::Services::real();
    sessionServices.makeEngine = speech.factory();
    sessionServices.requestMicrophoneAccess = [] { return MicrophoneAccess::authorized; };
    CuelineSession session(Script(talk), SpeechModel::balanced, tap, sessionServices);
    test::ScratchFolder folder;
    // The settings live in the scratch folder, so a run leaves the user's own untouched.
    UserDefaults defaults(folder / "config", "com.tovanely.Quillaro");
    CuelineSettings settings(defaults);
    settings.setRecordingsFolder(folder / "Takes");
    settings.setRecordingMode(RecordingMode::cameraAndSound);
    TakeController::Closures closures;
    closures.script = [] { return RecordedScript{"Bench", "B1C2D3E4-0000-4000-8000-000000000001"}; };
    // Declared after everything it is given, so it is destroyed before them.
    TakeController takes(session, camera, recorder, settings, std::move(closures), {});

    std::filesystem::path movie;
    for (auto _ : state) {
        takes.start();
        // start returns before the take is running, so the phase is polled every 50 ms. Failed
        // ends the wait too; otherwise a take that could not start would hang the benchmark.
        while (!std::holds_alternative<take_phase::Running>(takes.phase()) &&
               !std::holds_alternative<take_phase::Failed>(takes.phase())) {
            runEvents(0.05);
        }
        if (const auto* failed = std::get_if<take_phase::Failed>(&takes.phase())) {
            state.SkipWithError(failed->message.c_str());
            break;
        }
        for (const auto& words : heard) {
            speech.say(words);
            // The 60 seconds are shared among the three entries, 20 seconds each, while events are
            // handled so that the recording goes on.
            runEvents(seconds / double(heard.size()));
        }
        const auto begin = std::chrono::steady_clock::now();
        // Keeps the event loop turning until the stop task has finished, which the task needs to
        // make progress.
        QCoro::waitFor(takes.stop());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (!takes.lastSaved()) {
            state.SkipWithError(recorder.failure().value_or("the take was not saved").c_str());
            break;
        }
        movie = *takes.lastSaved();
    }
    camera.stop();
    // A failed run leaves no path, so there is no movie to probe and the counters are left out.
    if (movie.empty()) return;
    const Json probed = test::probe(movie);
    // The probe gives the duration as text, hence the conversion.
    state.counters["seconds"] = std::stod(probed["format"]["duration"].get<std::string>());
    state.counters["chapters"] = double(probed["chapters"].size());
    state.counters["marks"] = double(RecordingChapter::marks(movie).size());
}

// With manual time the library sees only the stop, so without a fixed count it could repeat a take
// of a minute or more many times to fill its minimum time.
BENCHMARK(stopCameraTake)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
}  // namespace quillaro
