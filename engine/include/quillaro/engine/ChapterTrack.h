#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "quillaro/core/ChapterMark.h"
#include "quillaro/platform/Error.h"

namespace quillaro {

class ChapterTrackError : public Error {
public:
    enum class Case {
        format,     // the movie's structure cannot be read or extended
        noPicture,  // the movie has no picture track to list chapters for
    };

    explicit ChapterTrackError(Case which);
    Case which() const { return which_; }

private:
    Case which_;
};

// Writes the chapters reached during a camera take into the saved movie as a QuickTime chapter
// track: a disabled text track (3GPP timed text, white 12-point sans-serif on black) with one
// sample per chapter, which the picture track lists as its chapters.
struct ChapterTrack {
    ChapterTrack() = delete;

    static constexpr std::int64_t timescale = 600;
    static constexpr std::size_t titleBytes = 65'535;

    // One chapter of the track, at the track's timescale.
    struct Chapter {
        std::string title;
        std::int64_t start = 0;
        std::int64_t duration = 0;
        bool operator==(const Chapter&) const = default;
    };

    // The chapters for a movie of `duration` (at the timescale): marks in time order, the first
    // from 0, each until the next and the last until the end; marks at or past the end are
    // dropped, and of marks that start at the same time the one reached last is kept, so no
    // chapter is empty.
    static std::vector<Chapter> chapters(const std::vector<ChapterMark>& marks, std::int64_t duration);

    // A chapter's sample: the title's byte count (big-endian, 16 bits) and its UTF-8 bytes, cut to
    // the first 65,535.
    static std::string sample(const std::string& title);

    // Adds the track to the movie file in place: the samples and a new movie header are appended
    // and only then is the old header turned into free space, so the file's tags stay and a
    // failure leaves the take as it was. No marks (or none before the end) leave the file alone.
    // Throws ChapterTrackError, or FileError when the file cannot be read or written.
    static void write(const std::vector<ChapterMark>& marks, const std::filesystem::path& file);
};

}  // namespace quillaro
