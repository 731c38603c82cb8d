#pragma once

// Helpers for the sound and speech tests: an application object for queued calls, bounded waits
// on real sound, the private test sound server of scripts/test-env.d/sound.sh, and speech made
// with espeak-ng and sox.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace quillaro::test {

inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "engine_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                : new QCoreApplication(argc, argv);
    return *app;
}

// Processes events until the condition holds or the time is up (real sound takes real time).
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    application();
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs a shell command; returns its standard output.
inline std::string run(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 4096> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) {
        out += chunk.data();
    }
    const int rc = ::pclose(pipe);
    if (status) {
        *status = rc;
    }
    return out;
}

inline std::filesystem::path scratch(const std::string& name) {
    const char* root = std::getenv("QUILLARO_SCRATCH");
    auto dir = std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) / "engine" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The test sound server answers (scripts/test-env starts it).
inline bool soundServerRuns() {
    int status = -1;
    run("pactl info >/dev/null 2>&1", &status);
    return status == 0;
}

#define QUILLARO_REQUIRE_SOUND_SERVER()                                                          \
    do {                                                                                         \
        if (!::quillaro::test::soundServerRuns()) {                                              \
            if (std::getenv("QUILLARO_TEST_ENV") != nullptr) {                                   \
                FAIL() << "the test sound server of scripts/test-env.d/sound.sh is not running"; \
            }                                                                                    \
            GTEST_SKIP() << "no sound server: run the tests through scripts/test-env";           \
        }                                                                                        \
    } while (false)

// espeak-ng reading of the text as a 16-bit WAV file at the rate and channel count, through sox
// (without dither: sox otherwise dithers at random, and no two readings would be the same).
inline std::filesystem::path speechWav(const std::string& text, const std::filesystem::path& folder,
                                       const std::string& name, int rate = 48000, int channels = 1,
                                       int wordsPerMinute = 160) {
    const auto textFile = folder / (name + ".txt");
    std::ofstream(textFile) << text;
    const auto voice = folder / (name + "-voice.wav");
    const auto wav = folder / (name + ".wav");
    run("espeak-ng -v en-us -s " + std::to_string(wordsPerMinute) + " -w '" + voice.string() + "' -f '" +
        textFile.string() + "'");
    run("sox -D '" + voice.string() + "' -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 '" +
        wav.string() + "'");
    return wav;
}

// The WAV file's samples as interleaved floats at its own rate, through sox.
inline std::vector<float> floatSamples(const std::filesystem::path& wav) {
    const auto raw = wav.string() + ".f32";
    run("sox '" + wav.string() + "' -t raw -e floating-point -b 32 '" + raw + "'");
    std::ifstream in(raw, std::ios::binary);
    std::vector<float> samples;
    float s = 0;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) {
        samples.push_back(s);
    }
    return samples;
}

}  // namespace quillaro::test
