// Finishing a phone take: a 60 s 1080p H.264 take from the phone joined with the computer's sound
// in the place of its preview recording (sync decided, streams combined, the preview replaced,
// tags, date and the three originals filed), the files put back untimed before each run; and
// saving a take book of 500 takes to its ledger file, as its caller waits and until on disk.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QCoreApplication>

#include "Command.h"
#include "RunTask.h"
#include "ScratchFolder.h"
#include "quillaro/library/PhoneTakeMark.h"
#include "quillaro/phone/PhoneTakeFinisher.h"
#include "quillaro/phone/PhoneTakeLedger.h"
#include "quillaro/platform/Files.h"

namespace {

using namespace quillaro;
namespace fs = std::filesystem;

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "bench-PhoneTakeBench";
    static char* argv[] = {name, nullptr};
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

// The movies, made once: the phone's take, the computer's sound a little longer, a preview.
struct Movies {
    test::ScratchFolder folder;
    fs::path phone = folder / "phone.mov", sound = folder / "mac.m4a", preview = folder / "preview.mov";

    Movies() {
        const auto q = [](const fs::path& p) { return test::shellQuoted(p.string()); };
        test::run("ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi "
                  "-i sine=frequency=440:sample_rate=48000 -t 60 -c:v libx264 -preset ultrafast -crf 28 "
                  "-pix_fmt yuv420p -c:a aac -b:a 128k " + q(phone));
        test::run("ffmpeg -v error -y -f lavfi -i anoisesrc=color=pink:amplitude=0.2:sample_rate=48000:seed=3 -t 62 "
                  "-c:a aac -b:a 128k " + q(sound));
        test::run("ffmpeg -v error -y -f lavfi -i testsrc=size=640x360:rate=30 -f lavfi -i anullsrc=r=48000:cl=mono "
                  "-t 60 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac " + q(preview));
    }
};

PhoneTake oneMinuteTake(const fs::path& recordings) {
    PhoneTake take = PhoneTake::make(Uuid::random(), Uuid::random(), "", "Talk", 100.0,
                                     json::dateFromSeconds1970(1.75e9), "ID-TALK", recordings, 40);
    take.soundFile = take.take.text() + ".m4a";
    take.soundStartTime = 100.0;
    take.phoneStartOnMacClock = 101.0;
    take.duration = 60.0;
    return take;
}

void finishOneMinuteTakeOverItsPreview(benchmark::State& state) {
    application();
    static const Movies movies;
    for (auto _ : state) {
        state.PauseTiming();
        test::ScratchFolder folder;
        const fs::path recordings = folder / "Recordings", hidden = recordings / ".Quillaro iPhone takes";
        files::createDirectories(hidden);
        auto ledger = std::make_shared<PhoneTakeLedger>();
        PhoneTakeFinisher finisher(ledger, [] { return false; });
        const PhoneTake take = oneMinuteTake(recordings);
        const fs::path file = hidden / (take.take.text() + ".mov");
        fs::copy_file(movies.phone, file);
        fs::copy_file(movies.sound, hidden / take.soundFile);
        const fs::path preview = recordings / "Talk 2026-03-03 at 14.30.00.mov";
        fs::copy_file(movies.preview, preview);
        PhoneTakeMark::mark(preview, take.take);
        PhoneTakeBook book;
        book.begin(take);
        book.copied(take.take);
        ledger->save(book, recordings);
        state.ResumeTiming();

        test::runTask(finisher.finishTake(take, file));

        state.PauseTiming();
        if (ledger->book(recordings).takes()[0].status != PhoneTake::Status::received)
            state.SkipWithError("the take was not finished");
        state.ResumeTiming();
    }
}
BENCHMARK(finishOneMinuteTakeOverItsPreview)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// 500 takes as a folder's book holds them once finished: filmed settings, sync, preview, a gap.
PhoneTakeBook fiveHundredTakes(const fs::path& recordings) {
    PhoneTakeBook book;
    for (int i = 0; i < 500; ++i) {
        PhoneTake take = oneMinuteTake(recordings);
        take.settings = CameraSettings{CameraLens::wide,        {1920, 1080},
                                       30,                      VideoFormat::hevc,
                                       ColourMode::sdr,         Stabilisation::standard,
                                       ExposureSetting::automatic(), FocusSetting::automatic,
                                       WhiteBalanceSetting::automatic(), true};
        take.sync = SyncDecision{0.25, SyncDecision::Source::sound, 0.9, std::nullopt};
        take.previewFile = "Talk 2026-03-03 at 14.30.00.mov";
        take.setSilenced({{1.0, 2.0}});
        take.status = PhoneTake::Status::received;
        book.begin(take);
    }
    return book;
}

// What the caller of a save waits for: the book held, its text made and handed to the writer.
void saveFiveHundredTakeBook(benchmark::State& state) {
    application();
    test::ScratchFolder folder;
    const fs::path recordings = folder / "Recordings";
    const PhoneTakeBook book = fiveHundredTakes(recordings);
    PhoneTakeLedger ledger;
    for (auto _ : state) ledger.save(book, recordings);
    ledger.flush();
    state.counters["bytes"] = double(fs::file_size(PhoneTakeLedger::fileOf(recordings)));
}
BENCHMARK(saveFiveHundredTakeBook)->Unit(benchmark::kMillisecond);

// A save until its file is on disk: the writer's sync and rename included.
void saveFiveHundredTakeBookToDisk(benchmark::State& state) {
    application();
    test::ScratchFolder folder;
    const fs::path recordings = folder / "Recordings";
    const PhoneTakeBook book = fiveHundredTakes(recordings);
    PhoneTakeLedger ledger;
    for (auto _ : state) {
        ledger.save(book, recordings);
        ledger.flush();
    }
}
BENCHMARK(saveFiveHundredTakeBookToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

// The save's text alone, without the file.
void encodeFiveHundredTakeBook(benchmark::State& state) {
    const PhoneTakeBook book = fiveHundredTakes("/tmp/Recordings");
    for (auto _ : state) benchmark::DoNotOptimize(book.encoded());
}
BENCHMARK(encodeFiveHundredTakeBook)->Unit(benchmark::kMillisecond);

}  // namespace
