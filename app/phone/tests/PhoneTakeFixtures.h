#pragma once

// Movies made with ffmpeg for the phone-take tests, once per run, and what ffprobe, ffmpeg's
// silencedetect, getfattr, stat and cmp tell of the files made from them.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Command.h"
#include "ScratchFolder.h"

namespace quillaro::test {

// The phone's take: 4 s of H.264 picture and AAC sound, a steady 440 Hz tone. The computer's
// sound: 6 s of silence with a 50 ms click at 1.5 s.
struct PhoneTakeMovies {
    static constexpr double phoneSeconds = 4.0;
    static constexpr double clickAt = 1.5;

    ScratchFolder folder;
    std::filesystem::path phone = folder / "phone.mov";
    std::filesystem::path sound = folder / "mac.m4a";
    std::filesystem::path preview = folder / "preview.mov";

    PhoneTakeMovies() {
        run("ffmpeg -v error -y -f lavfi -i testsrc2=size=320x240:rate=30 -f lavfi "
            "-i sine=frequency=440:sample_rate=48000 -t 4 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
            "-c:a aac -b:a 128k " + shellQuoted(phone.string()));
        run("ffmpeg -v error -y -f lavfi -i \"aevalsrc='if(between(t,1.5,1.55),0.8*sin(2*PI*1000*t),0)':s=48000:d=6\" "
            "-c:a aac -b:a 128k " + shellQuoted(sound.string()));
        run("ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=15 -f lavfi -i anullsrc=r=48000:cl=mono -t 3 "
            "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac " + shellQuoted(preview.string()));
    }

    static const PhoneTakeMovies& shared() {
        static const PhoneTakeMovies movies;
        return movies;
    }
};

// "video h264" and "audio aac" for each stream, in order.
inline std::vector<std::string> streamsOf(const std::filesystem::path& movie) {
    const auto out = run("ffprobe -v error -show_entries stream=codec_type,codec_name -of csv=p=0 " +
                         shellQuoted(movie.string())).output;
    std::vector<std::string> streams;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = out.substr(start, end - start);
        const auto comma = line.find(',');
        if (comma != std::string::npos) streams.push_back(line.substr(comma + 1) + " " + line.substr(0, comma));
    }
    return streams;
}

inline double durationOf(const std::filesystem::path& movie) {
    const auto out = run("ffprobe -v error -show_entries format=duration -of csv=p=0 " + shellQuoted(movie.string()));
    return out.output.empty() ? -1 : std::stod(out.output);
}

// The stretches of the sound quieter than -50 dB for at least 0.2 s, as silencedetect reports
// them: start and end, seconds.
inline std::vector<std::pair<double, double>> silencesOf(const std::filesystem::path& movie) {
    const auto out = run("ffmpeg -v info -nostats -i " + shellQuoted(movie.string()) +
                         " -af silencedetect=noise=-50dB:d=0.2 -f null - 2>&1").output;
    std::vector<std::pair<double, double>> silences;
    double start = 0;
    for (std::size_t at = 0; (at = out.find("silence_", at)) != std::string::npos; ++at) {
        if (out.compare(at, 14, "silence_start:") == 0) start = std::stod(out.substr(at + 14));
        if (out.compare(at, 12, "silence_end:") == 0) silences.emplace_back(start, std::stod(out.substr(at + 12)));
    }
    return silences;
}

// The "user." attributes getfattr lists for the file.
inline std::string attributesOf(const std::filesystem::path& file) {
    return run("getfattr -d -m - " + shellQuoted(file.string()) + " 2>/dev/null").output;
}

inline bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    return run("cmp -s " + shellQuoted(a.string()) + " " + shellQuoted(b.string())).status == 0;
}

// The file's modification time, seconds since 1970.
inline double modifiedAt(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return -1;
    return double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
}

}  // namespace quillaro::test
