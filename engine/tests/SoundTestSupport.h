#pragma once

// Helpers for the sound and speech tests: an application object for queued calls, bounded waits
// on real sound, the private test sound server of scripts/test-env.d/sound.sh, and speech made
// with espeak-ng and sox.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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

// A sound server of this process's own, laid out as the test environment's (speaker, room and
// microphone), for a test that changes what a server holds (its sources, the default input): the
// tests running beside it keep the shared server as they expect it. Whatever this process
// connects after it is made speaks to it, its shell commands included.
class PrivateSoundServer {
public:
    PrivateSoundServer() {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        folder_ = std::filesystem::path(runtime != nullptr ? runtime : "/tmp") / ("pulse-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::string socket = (folder_ / "native").string();
        const std::string config = (folder_ / "test.pa").string();
        std::ofstream(config)
            << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket << "\n"
            << "load-module module-null-sink sink_name=quillaro_speaker rate=48000 channels=2"
               " sink_properties=device.description=Speaker\n"
            << "load-module module-null-sink sink_name=quillaro_room rate=48000 channels=2"
               " sink_properties=device.description=Room\n"
            << "load-module module-remap-source source_name=quillaro_mic master=quillaro_speaker.monitor"
               " source_properties=device.description=Microphone\n"
            << "set-default-sink quillaro_speaker\nset-default-source quillaro_mic\n";
        for (const char* name : {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("PULSE_RUNTIME_PATH", folder_.c_str(), 1);
        ::setenv("PULSE_STATE_PATH", (folder_ / "state").c_str(), 1);
        ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        start();
    }
    ~PrivateSoundServer() {
        stop();
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool runs() const { return pid_ > 0 && soundServerRuns(); }

    // Starts the server as laid out, on its socket; what was loaded into it before is gone.
    void start() {
        stop();
        const std::string config = (folder_ / "test.pa").string();
        const std::string log = "--log-target=file:" + (folder_ / "server.log").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Off the session bus, where the shared server already holds the sound server's name.
            ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (folder_ / "no-bus").string()).c_str(), 1);
            ::execlp("pulseaudio", "pulseaudio", "--daemonize=no", "--system=false", "--exit-idle-time=-1",
                     "--disallow-exit", "--use-pid-file=no", "-n", "-F", config.c_str(), log.c_str(), nullptr);
            ::_exit(127);
        }
        QElapsedTimer timer;
        timer.start();
        while (pid_ > 0 && !soundServerRuns() && timer.elapsed() < 20000) ::usleep(50000);
    }
    // The server ended, as when the user's sound server stops: whoever was connected is cut off.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// espeak-ng reading of the text in one of its voices as a 16-bit WAV file at the rate and channel
// count, through sox (without dither: sox otherwise dithers at random, and no two readings would
// be the same).
inline std::filesystem::path speechWav(const std::string& text, const std::filesystem::path& folder,
                                       const std::string& name, int rate = 48000, int channels = 1,
                                       int wordsPerMinute = 160, const std::string& voiceName = "en-us") {
    const auto textFile = folder / (name + ".txt");
    std::ofstream(textFile) << text;
    const auto voice = folder / (name + "-voice.wav");
    const auto wav = folder / (name + ".wav");
    run("espeak-ng -v " + voiceName + " -s " + std::to_string(wordsPerMinute) + " -w '" + voice.string() + "' -f '" +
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

// A script of chapters, each a "# title" line over its sentences, and its sentences in reading order.
struct ChapteredScript {
    std::string text;
    std::vector<std::string> sentences;
};

inline ChapteredScript chapteredScript(const std::vector<std::string>& titles,
                                       const std::vector<std::vector<std::string>>& chapters) {
    ChapteredScript script;
    for (std::size_t c = 0; c < chapters.size(); ++c) {
        script.text += "# " + titles[c] + "\n";
        for (const auto& sentence : chapters[c]) {
            script.sentences.push_back(sentence);
            script.text += sentence + " ";
        }
        script.text += "\n";
    }
    return script;
}

// A reading of sentences synthesised one by one and joined with sox, 48 kHz mono, with the time
// each sentence's speech begins in the joined sound. It begins with a second of quiet, and a faint
// noise lies under all of it, as a microphone hears a room: the recogniser finds words in digital
// silence. `pauses` holds the seconds of quiet after each sentence, where the reader stops for
// longer than a breath.
struct SentenceReading {
    std::filesystem::path wav;
    std::vector<double> onsets;  // seconds
    double duration = 0;         // seconds
};

inline SentenceReading readSentences(const std::vector<std::string>& sentences, const std::filesystem::path& folder,
                                     int wordsPerMinute = 160, const std::vector<double>& pauses = {}) {
    constexpr double rate = 48000;
    SentenceReading reading{folder / "reading.wav", {}, 0};
    const auto quiet = [&](double seconds, const std::string& name) {
        const auto wav = folder / (name + ".wav");
        run("sox -n -r 48000 -c 1 -b 16 '" + wav.string() + "' trim 0 " + std::to_string(seconds));
        return " '" + wav.string() + "'";
    };
    std::string parts = quiet(1, "silence");
    std::size_t frames = 48000;
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const auto wav = speechWav(sentences[i], folder, "sentence-" + std::to_string(i), 48000, 1, wordsPerMinute);
        const auto samples = floatSamples(wav);
        // The voice's own leading silence is not speech.
        std::size_t onset = 0;
        while (onset < samples.size() && std::abs(samples[onset]) < 0.01f) {
            ++onset;
        }
        reading.onsets.push_back(static_cast<double>(frames + onset) / rate);
        frames += samples.size();
        parts += " '" + wav.string() + "'";
        if (i < pauses.size() && pauses[i] > 0) {
            parts += quiet(pauses[i], "pause-" + std::to_string(i));
            frames += static_cast<std::size_t>(std::lround(pauses[i] * rate));
        }
    }
    const auto voice = folder / "voice.wav";
    run("sox" + parts + " '" + voice.string() + "'");
    reading.duration = static_cast<double>(frames) / rate;
    const auto room = folder / "room.wav";
    run("sox -n -r 48000 -c 1 -b 16 '" + room.string() + "' synth " + std::to_string(reading.duration) +
        " pinknoise vol 0.01");
    run("sox -m '" + voice.string() + "' '" + room.string() + "' '" + reading.wav.string() + "'");
    return reading;
}

// A null sink of the test's own in the test sound server, unloaded with this object. What is
// played to it is heard on its monitor source, and no other test plays there.
class PrivateSink {
public:
    explicit PrivateSink(std::string name) : name_(std::move(name)) {
        module_ = run("pactl load-module module-null-sink sink_name=" + name_ +
                      " rate=48000 channels=1 sink_properties=device.description=" + name_);
        module_.erase(module_.find_last_not_of(" \n") + 1);
    }
    ~PrivateSink() { unload(); }
    PrivateSink(const PrivateSink&) = delete;
    PrivateSink& operator=(const PrivateSink&) = delete;

    bool isLoaded() const { return !module_.empty(); }
    const std::string& name() const { return name_; }
    std::string monitor() const { return name_ + ".monitor"; }
    void unload() {
        if (!module_.empty()) {
            run("pactl unload-module " + module_);
            module_.clear();
        }
    }

private:
    std::string name_;
    std::string module_;
};

}  // namespace quillaro::test
