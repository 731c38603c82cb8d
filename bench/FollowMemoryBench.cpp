// Peak resident memory of quillaro-follow --fast over 5, 30 and 120 minutes of 48 kHz stereo
// sound: a reading by espeak-ng, repeated to the length. The sound is read and converted block by
// block, so the peak should not grow with the length. The sound files are made in a temporary
// folder and removed afterwards.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "SpokenSentence.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string script =
    "Good evening, and thank you for joining us tonight. We have spent the last year building a tool that "
    "listens while you speak. It keeps the words in front of you, right where your eyes expect them. When you "
    "pause, the text waits for you. When you skip ahead, it finds you again.\n";

fs::path programPath() { return fs::read_symlink("/proc/self/exe").parent_path() / "quillaro-follow"; }

struct Folder {
    fs::path path = [] {
        char pattern[] = "/tmp/quillaro-follow-memory-XXXXXX";
        return fs::path(::mkdtemp(pattern));
    }();
    ~Folder() { fs::remove_all(path); }
};

// The reading repeated to `minutes` of 48 kHz stereo WAV.
fs::path sound(const Folder& folder, int minutes) {
    const auto voice = folder.path / "voice.wav";
    if (!fs::exists(voice)) {
        std::ofstream(folder.path / "script.txt") << script;
        quillaro::bench::run("espeak-ng -v en-us -s 160 -w '" + voice.string() + "' -f '" +
                             (folder.path / "script.txt").string() + "'");
    }
    const auto out = folder.path / (std::to_string(minutes) + "min.wav");
    // Enough repeats of the roughly 20 s reading, then cut to the exact length.
    quillaro::bench::run("sox -D '" + voice.string() + "' -r 48000 -c 2 -b 16 '" + out.string() + "' repeat " +
                         std::to_string(minutes * 6) + " trim 0 " + std::to_string(minutes * 60));
    return out;
}

// Runs the tool to the end with its output thrown away; its peak resident memory in KiB.
long peakKiB(const Folder& folder, const fs::path& wav) {
    const std::string program = programPath().string();
    const std::string scriptFile = (folder.path / "script.txt").string();
    const std::string wavFile = wav.string();
    char fast[] = "--fast";
    char* argv[] = {const_cast<char*>(program.c_str()), fast, const_cast<char*>(scriptFile.c_str()),
                    const_cast<char*>(wavFile.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The speech model is installed under the data folder: keep it out of the user's.
    ::setenv("XDG_DATA_HOME", (folder.path / "data").c_str(), 1);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return usage.ru_maxrss;
}

void BM_FollowPeakMemory(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    Folder folder;
    const auto wav = sound(folder, minutes);
    long peak = 0;
    for (auto _ : state) {
        peak = peakKiB(folder, wav);
    }
    state.counters["sound_min"] = minutes;
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(wav)) / (1 << 20);
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(BM_FollowPeakMemory)->Arg(5)->Arg(30)->Arg(120)->ArgName("minutes")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
