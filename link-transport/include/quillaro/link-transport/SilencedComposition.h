#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/link/SoundGap.h"
#include "quillaro/platform/Error.h"

namespace quillaro {

// A movie file that the media library cannot open or read; the message names what failed.
class MediaError : public Error {
public:
    using Error::Error;
};

// What a movie file holds, as an edit over it needs it: its picture and sound tracks (by stream
// index), its duration and the picture's display transform.
struct MediaAsset {
    std::string path;
    std::vector<int> videoTracks;
    std::vector<int> audioTracks;
    double duration = 0;  // seconds
    // The first picture track's 3×3 display matrix (16.16 fixed point, as movie files store it);
    // nothing when the file carries none, which means upright.
    std::optional<std::array<std::int32_t, 9>> transform;

    // Throws MediaError when the file cannot be opened or its tracks and duration cannot be read.
    static MediaAsset load(const std::string& path);
};

// An edit over source movie files: each track is a run of segments, each either a range of a
// source track or empty (silent). Times count units of 1/48,000 s.
struct Composition {
    static constexpr std::int64_t timescale = 48000;

    struct Segment {
        std::int64_t start = 0;                 // on the composition's time line
        std::int64_t duration = 0;
        std::optional<std::int64_t> sourceStart;  // nothing for an empty segment
        bool isEmpty() const { return !sourceStart.has_value(); }
        bool operator==(const Segment&) const = default;
    };

    enum class Kind { video, audio };

    struct Track {
        Kind kind = Kind::video;
        std::string source;  // the file the segments refer to
        int sourceTrack = 0;
        std::optional<std::array<std::int32_t, 9>> transform;  // pictures only
        std::vector<Segment> segments;

        // Appends the source range [sourceStart, sourceStart + duration) at `at`.
        void insert(std::int64_t sourceStart, std::int64_t duration, std::int64_t at);
        void insertEmpty(std::int64_t at, std::int64_t duration);
        std::int64_t end() const;
    };

    std::vector<Track> tracks;

    static std::int64_t units(double seconds);  // rounded to the nearest 1/48,000 s
    std::int64_t duration() const;
};

// The edit that silences a take's sound over its gaps: the whole picture with its transform, and
// each sound track only over the stretches the gaps leave, with empty segments in the gaps.
namespace SilencedComposition {

// Nothing when the source has no picture track; throws MediaError when it cannot be read.
std::optional<Composition> make(const std::string& source, const std::vector<SoundGap>& without);

}  // namespace SilencedComposition

}  // namespace quillaro
