#pragma once

// Take files on the scratch disk as the recorder and the phone side leave them: movies and sounds
// made by ffmpeg, tagged with the library's own tags, dated as the test says.

#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "quillaro/core/ChapterMark.h"
#include "quillaro/library/FileTags.h"
#include "quillaro/library/PhoneOriginals.h"
#include "quillaro/library/PhoneTakeMark.h"
#include "quillaro/library/RecordingChapter.h"
#include "quillaro/library/RecordingLink.h"
#include "quillaro/platform/Json.h"

namespace quillaro::test {

namespace fs = std::filesystem;

// An H.264 movie of a blue picture whose top-left quarter is red, so its turn can be seen.
inline bool makeMovie(const fs::path& file, int width, int height, double seconds = 1) {
    fs::create_directories(file.parent_path());
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string box = "drawbox=x=0:y=0:w=" + std::to_string(width / 2) + ":h=" + std::to_string(height / 2) +
                            ":color=red:t=fill";
    return runQuietly("ffmpeg -nostdin -v error -y -f lavfi -i " +
                      shellQuoted("color=blue:s=" + size + ":d=" + std::to_string(seconds) + "," + box) +
                      " -c:v libx264 -preset ultrafast -pix_fmt yuv420p " + shellQuoted(file.string()))
               .status == 0;
}

// An AAC sound file of a tone.
inline bool makeSound(const fs::path& file, double seconds = 1) {
    fs::create_directories(file.parent_path());
    return runQuietly("ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds) +
                      " -c:a aac " + shellQuoted(file.string()))
               .status == 0;
}

// Writes a quarter turn clockwise into the movie's first track header, as a phone held upright
// records it: ffprobe then reports a display matrix of -90 degrees.
inline bool turnQuarter(const fs::path& movie) {
    std::fstream file(movie, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const auto at = bytes.find("tkhd");
    if (at == std::string::npos) return false;
    const std::int32_t matrix[9] = {0, 0x10000, 0, -0x10000, 0, 0, 0, 0, 0x40000000};
    std::string encoded;
    for (std::int32_t value : matrix) {
        const auto u = std::uint32_t(value);
        for (int shift = 24; shift >= 0; shift -= 8) encoded += char((u >> shift) & 0xFF);
    }
    file.seekp(std::streamoff(at + 44));
    file.write(encoded.data(), std::streamsize(encoded.size()));
    return bool(file);
}

// Keeps the first part of a file, as a movie whose writing was cut off.
inline void truncateTo(const fs::path& file, double fraction) {
    fs::resize_file(file, std::uintmax_t(double(fs::file_size(file)) * fraction));
}

inline void writeBytes(const fs::path& file, const std::string& bytes = "movie") {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

inline void setModified(const fs::path& file, Date at) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
    const utimbuf times{time_t(seconds), time_t(seconds)};
    ::utime(file.c_str(), &times);
}

// The tags a take of a script carries.
struct TakeTags {
    std::optional<std::string> script = std::nullopt;
    std::optional<std::string> chapter = std::nullopt;
    std::vector<ChapterMark> marks = {};
    std::optional<Uuid> phoneTake = std::nullopt;
    // The name of its kept phone originals folder, made beside it.
    std::optional<std::string> originals = std::nullopt;
};

inline void tag(const fs::path& take, const TakeTags& tags) {
    if (tags.script) RecordingLink::tag(take, *tags.script);
    if (tags.chapter) RecordingChapter::tag(take, *tags.chapter);
    if (!tags.marks.empty()) RecordingChapter::tag(take, tags.marks);
    if (tags.phoneTake) PhoneTakeMark::mark(take, *tags.phoneTake);
    if (tags.originals) {
        fs::create_directories(take.parent_path() / PhoneOriginals::folderName / *tags.originals);
        writeFileTag(take, fileTagName(fileTagKey::originals), *tags.originals);
    }
}

// Every "user." attribute of the file as getfattr prints it, name and value.
inline std::string attributes(const fs::path& file) {
    return run("getfattr -d --absolute-names " + shellQuoted(file.string()) + " 2>/dev/null | tail -n +2").output;
}

}  // namespace quillaro::test
