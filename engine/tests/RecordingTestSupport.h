#pragma once

#include <sched.h>

// Real movie files for the recording tests: a scratch folder per test, synthetic camera frames
// and sound, and the answers of ffprobe and ffmpeg about the files written.

#include <algorithm>
#include <array>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "quillaro/engine/CameraFrame.h"
#include "quillaro/platform/Json.h"
#include "quillaro/platform/Logger.h"

#include "ScratchFolder.h"

namespace quillaro::test {

// A scratch folder for movie files, and what was left in it.
class MovieScratch : public ScratchFolder {
public:
    // Every entry name in the folder, hidden ones included.
    std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (const auto& e : std::filesystem::directory_iterator(path())) list.push_back(e.path().filename());
        return list;
    }
};

inline std::string quoted(const std::filesystem::path& p) {
    std::string q = "'";
    for (char c : p.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Standard output of a shell command (with its standard error when asked); throws when it fails.
inline std::string run(const std::string& command, bool withErrors = false) {
    FILE* pipe = ::popen((command + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string out;
    std::array<char, 65536> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    if (::pclose(pipe) != 0) throw std::runtime_error("failed: " + command);
    return out;
}

// The records of the "recording" log while it lives.
class RecordingLogRecords {
public:
    RecordingLogRecords() {
        Logger::setThreshold(LogLevel::info);
        Logger::setSink([this](const Logger::Record& r) {
            if (r.category != "recording") return;
            std::lock_guard g(lock_);
            messages_.emplace_back(r.message);
        });
    }
    ~RecordingLogRecords() {
        Logger::setSink({});
        Logger::setThreshold(LogLevel::notice);
    }
    std::vector<std::string> messages() const {
        std::lock_guard g(lock_);
        return messages_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> messages_;
};

inline bool contains(const std::vector<std::string>& messages, const std::string& text) {
    return std::any_of(messages.begin(), messages.end(), [&](const std::string& m) { return m == text; });
}

// Pins the calling thread to one of its cores while it lives: a writer made meanwhile counts one
// core, and its threads keep to it.
struct OneCore {
    cpu_set_t saved;
    OneCore() {
        sched_getaffinity(0, sizeof saved, &saved);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &saved)) {
                CPU_SET(c, &one);
                break;
            }
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneCore() { sched_setaffinity(0, sizeof saved, &saved); }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;
};

// Presentation times of the movie's pictures in seconds, in order.
inline std::vector<double> pictureTimes(const std::filesystem::path& movie) {
    std::istringstream lines(run("ffprobe -v error -select_streams v:0 -show_entries packet=pts_time -of csv=p=0 " +
                                 quoted(movie)));
    std::vector<double> times;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) times.push_back(std::stod(line));
    std::sort(times.begin(), times.end());
    return times;
}

// ffprobe's streams, format and chapters of a file as JSON.
inline Json probe(const std::filesystem::path& file) {
    return Json::parse(run("ffprobe -v error -print_format json -show_streams -show_format -show_chapters " +
                           quoted(file)));
}

inline const Json* stream(const Json& probed, const std::string& type) {
    for (const Json& s : probed["streams"])
        if (s.value("codec_type", "") == type) return &s;
    return nullptr;
}

inline double number(const Json& value) {
    return value.is_string() ? std::stod(value.get<std::string>()) : value.get<double>();
}

// One decoded picture of the file (the first, or the first at `seconds`) as raw pixels.
inline std::string decodedPicture(const std::filesystem::path& file, const std::string& pixelFormat,
                                  double seconds = 0) {
    return run("ffmpeg -v error -ss " + std::to_string(seconds) + " -i " + quoted(file) +
               " -frames:v 1 -f rawvideo -pix_fmt " + pixelFormat + " -");
}

// Movie time of the first sound above -40 dB, as a player would hear it.
inline double firstSoundSeconds(const std::filesystem::path& file) {
    const std::string log = run("ffmpeg -nostats -i " + quoted(file) +
                                " -map 0:a -af silencedetect=n=-40dB:d=0.001 -f null -", true);
    const auto at = log.find("silence_end: ");
    if (at == std::string::npos) throw std::runtime_error("no silence in " + log);
    return std::stod(log.substr(at + 13));
}

// An NV12 frame: a smooth moving pattern with a little noise, so the encoder has work to do.
inline CameraFrame cameraFrame(int width, int height, double time, int index, unsigned seed = 1) {
    CameraFrame f = CameraFrame::allocate(CameraFrame::PixelFormat::nv12, width, height, time);
    std::minstd_rand noise(seed + unsigned(index));
    std::uint8_t* y = f.mutablePlane(0);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            y[std::size_t(r) * f.strides[0] + c] =
                std::uint8_t(16 + ((c + r + index * 4) % 200) + int(noise() % 24));
    std::uint8_t* uv = f.mutablePlane(1);
    for (int r = 0; r < (height + 1) / 2; ++r)
        for (int c = 0; c < width; ++c) uv[std::size_t(r) * f.strides[1] + c] = std::uint8_t(100 + (c + index) % 56);
    return f;
}

// A BGRA frame of one colour.
inline CameraFrame solidFrame(int width, int height, double time, std::array<std::uint8_t, 4> bgra) {
    CameraFrame f = CameraFrame::allocate(CameraFrame::PixelFormat::bgra, width, height, time);
    std::uint8_t* p = f.mutablePlane(0);
    for (int i = 0; i < width * height; ++i) std::copy(bgra.begin(), bgra.end(), p + std::size_t(i) * 4);
    return f;
}

// Interleaved samples of a 440 Hz tone.
inline std::vector<float> tone(std::int64_t frames, int channels, double rate, std::int64_t from) {
    std::vector<float> s(std::size_t(frames) * channels);
    for (std::int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[std::size_t(i) * channels + c] = float(0.3 * std::sin(2 * M_PI * 440 * double(from + i) / rate));
    return s;
}

}  // namespace quillaro::test
