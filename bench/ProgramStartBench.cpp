// The program's start as the user sees it: from exec to its main window mapped and painted on the
// test environment's X server, over a library of 1,000 scripts, started alternately with a
// minimal Qt Widgets program showing one window, both on the same two cores; and with a long
// last open script. Run it through scripts/test-env (the session bus, keyring and sound server the
// program meets at start).
#include <benchmark/benchmark.h>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchScript.h"
#include "FirstPaint.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = quillaro::bench::FirstPaint::Clock;

// A home of its own: 1,000 scripts in 50 folders, onboarding done, nothing sent.
fs::path makeHome() {
    std::string pattern = (fs::temp_directory_path() / "quillaro-start-XXXXXX").string();
    const fs::path home = ::mkdtemp(pattern.data());
    const fs::path scripts = home / "data/Quillaro/Scripts";
    for (int f = 0; f < 50; ++f) {
        const fs::path dir = scripts / ("Folder " + std::to_string(f));
        fs::create_directories(dir);
        for (int s = 0; s < 20; ++s)
            std::ofstream(dir / ("Script " + std::to_string(s) + ".txt")) << quillaro::bench::scriptText(300);
    }
    fs::create_directories(home / "config/quillaro");
    std::ofstream(home / "config/quillaro/com.tovanely.Quillaro.json")
        << R"({"completedOnboarding": true, "sendsAnalytics": false})";
    return home;
}

// The environment of the bench with the home's folders and the test X server.
std::vector<std::string> environmentFor(const fs::path& home, const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "HOME" && name != "DISPLAY" && name != "QT_QPA_PLATFORM" && name.rfind("XDG_", 0) != 0)
            env.push_back(entry);
        else if (name == "XDG_RUNTIME_DIR")
            env.push_back(entry);
    }
    for (const auto& [name, value] : {std::pair<std::string, fs::path>{"HOME", home},
                                      {"XDG_DATA_HOME", home / "data"},
                                      {"XDG_CONFIG_HOME", home / "config"},
                                      {"XDG_CACHE_HOME", home / "cache"}})
        env.push_back(name + "=" + value.string());
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    return env;
}

// The first two cores the bench may run on: both programs start on the same ones.
cpu_set_t twoCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    return chosen;
}

struct Start {
    std::string program;
    std::vector<std::string> environment;
    cpu_set_t cores;

    // Milliseconds from exec to the first painted window; negative when none came in time.
    double time(quillaro::bench::FirstPaint& watch) const {
        std::vector<char*> envp;
        for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        watch.reset();
        const auto started = Clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            sched_setaffinity(0, sizeof cores, &cores);
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
        const auto painted = watch.wait(pid, started + std::chrono::seconds(60));
        stop(pid);
        if (!painted) return -1;
        return std::chrono::duration<double, std::milli>(*painted - started).count();
    }

    static void stop(pid_t pid) {
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_StartBesideAMinimalQtWindow(benchmark::State& state) {
    const char* display = std::getenv("QUILLARO_XVFB_DISPLAY");
    if (!display) {
        state.SkipWithError("needs the test X server: run it through scripts/test-env");
        return;
    }
    static const fs::path home = makeHome();
    const auto environment = environmentFor(home, display);
    quillaro::bench::FirstPaint watch(display);
    const Start program{QUILLARO_PROGRAM, environment, twoCores()};
    const Start reference{QUILLARO_REFERENCE_WINDOW, environment, twoCores()};
    const auto failed = [&](const Start& start) {
        state.SkipWithError((start.program + " showed no painted window within 60 s").c_str());
    };
    // Once each unmeasured: the library's first scan and the files' first reads from disk.
    if (program.time(watch) < 0) return failed(program);
    if (reference.time(watch) < 0) return failed(reference);
    std::vector<double> programMs;
    std::vector<double> referenceMs;
    for (auto _ : state) {
        const double p = program.time(watch);
        if (p < 0) return failed(program);
        const double r = reference.time(watch);
        if (r < 0) return failed(reference);
        programMs.push_back(p);
        referenceMs.push_back(r);
        state.SetIterationTime(p / 1000.0);
    }
    state.counters["program_ms"] = median(programMs);
    state.counters["reference_ms"] = median(referenceMs);
    state.counters["ratio"] = median(programMs) / median(referenceMs);
}
BENCHMARK(BM_StartBesideAMinimalQtWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The same home with a last open script of state.range(0) MiB: from exec to the painted window.
void BM_StartWithALongLastOpenScript(benchmark::State& state) {
    const char* display = std::getenv("QUILLARO_XVFB_DISPLAY");
    if (!display) {
        state.SkipWithError("needs the test X server: run it through scripts/test-env");
        return;
    }
    const fs::path home = makeHome();
    const std::size_t bytes = std::size_t(state.range(0)) << 20;
    std::string text;
    for (int words = 20000; text.size() < bytes; words *= 2) text = quillaro::bench::scriptText(words);
    // Cut between words, never inside a character.
    text.resize(text.rfind(' ', bytes));
    std::ofstream(home / "data/Quillaro/Scripts/Long.txt") << text;
    std::ofstream(home / "config/quillaro/com.tovanely.Quillaro.json")
        << R"({"completedOnboarding": true, "sendsAnalytics": false, "lastOpenScript": "Long.txt"})";
    quillaro::bench::FirstPaint watch(display);
    const Start program{QUILLARO_PROGRAM, environmentFor(home, display), twoCores()};
    // Once unmeasured: the files' first reads from disk.
    if (program.time(watch) < 0) {
        state.SkipWithError("no painted window within 60 s");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const double p = program.time(watch);
        if (p < 0) {
            state.SkipWithError("no painted window within 60 s");
            break;
        }
        ms.push_back(p);
        state.SetIterationTime(p / 1000.0);
    }
    if (!ms.empty()) state.counters["program_ms"] = median(ms);
    fs::remove_all(home);
}
BENCHMARK(BM_StartWithALongLastOpenScript)
    ->Arg(1)
    ->Arg(5)
    ->Arg(20)
    ->ArgName("MiB")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
