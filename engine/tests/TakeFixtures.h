#pragma once

// Movie and sound fixtures made with the ffmpeg and espeak-ng command-line tools, and the
// ffprobe readings the take tests check against.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace quillaro::fixtures {

// A folder of this test process's own: CTest runs every case in a process of its own, at once.
inline std::filesystem::path scratch(const std::string& name) {
    const char* root = std::getenv("QUILLARO_SCRATCH");
    auto folder = std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) /
                  (name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// The command's standard output (add 2>&1 for its errors too); a failing command fails the test.
inline std::string capture(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        ADD_FAILURE() << command;
        return out;
    }
    std::array<char, 4096> buffer{};
    while (const auto n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
    const int status = pclose(pipe.release());
    EXPECT_EQ(status, 0) << command;
    return out;
}

inline void run(const std::string& command) {
    EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

inline std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// One ffprobe value of a stream ("v:0", "a:0"), e.g. "duration" or "codec_name".
inline std::string probe(const std::filesystem::path& file, const std::string& stream, const std::string& entry) {
    auto text = capture("ffprobe -v error -select_streams " + stream + " -show_entries stream=" + entry +
                        " -of default=nw=1:nk=1 " + quoted(file) + " 2>/dev/null");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

inline double probeDuration(const std::filesystem::path& file, const std::string& stream) {
    return std::stod(probe(file, stream, "duration"));
}

// The picture's rotation as ffprobe reports it from the display matrix; empty when upright.
inline std::string rotation(const std::filesystem::path& file) {
    auto text = capture("ffprobe -v error -select_streams v:0 -show_entries stream_side_data=rotation "
                        "-of default=nw=1:nk=1 " + quoted(file) + " 2>/dev/null");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

inline std::string checksum(const std::filesystem::path& file) {
    return capture("sha256sum " + quoted(file) + " 2>/dev/null").substr(0, 64);
}

}  // namespace quillaro::fixtures
