/*
 * Describes a movie whose sound falls silent in given stretches while its picture runs through.
 * Loading reads the track indices, duration and display matrix with libavformat; building then
 * lays one picture segment over the full length and, for each sound track, source segments with
 * empty ones between them. The result only refers to the source by path and track index.
 * Libavformat failures and an unreadable duration are thrown as MediaError, while a source without
 * a picture track gives no composition.
 */
#include "quillaro/link-transport/SilencedComposition.h"

#include <algorithm>
#include <cmath>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

namespace quillaro {

namespace {

std::string describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct InputCloser {
    // The libavformat call wants the address of a pointer to set to null; here that is the
    // deleter's own copy.
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// Seconds from the movie's start to the track's end; negative when the track does not say.
double trackEnd(const AVStream* stream) {
    if (stream->duration == AV_NOPTS_VALUE) return -1;
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    // With a time base of 1/600, a start of 300 and a duration of 6000, the end is 6300 / 600 =
    // 10.5 seconds.
    return static_cast<double>(start + stream->duration) * av_q2d(stream->time_base);
}

}  // namespace

MediaAsset MediaAsset::load(const std::string& path) {
    AVFormatContext* raw = nullptr;
    if (const int code = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); code < 0)
        throw MediaError("Could not open the movie \"" + path + "\": " + describe(code) + ".");
    // From here each throw closes the input. The failed open above needs no closing, because
    // libavformat frees the context itself then.
    std::unique_ptr<AVFormatContext, InputCloser> input(raw);
    if (const int code = avformat_find_stream_info(input.get(), nullptr); code < 0)
        throw MediaError("Could not read the tracks of \"" + path + "\": " + describe(code) + ".");

    MediaAsset asset;
    asset.path = path;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const auto type = stream->codecpar->codec_type;
        // Cover art is carried as a video stream too; counting it would make a sound file with a
        // cover look like a movie.
        if (type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            asset.videoTracks.push_back(static_cast<int>(i));
        else if (type == AVMEDIA_TYPE_AUDIO)
            asset.audioTracks.push_back(static_cast<int>(i));
    }
    // The end of the longest picture or sound track; the container's own figure when no track
    // says (the movie header may count edit-list time that no track plays).
    double longest = -1;
    for (int i : asset.videoTracks) longest = std::max(longest, trackEnd(input->streams[i]));
    for (int i : asset.audioTracks) longest = std::max(longest, trackEnd(input->streams[i]));
    if (longest >= 0)
        asset.duration = longest;
    else if (input->duration != AV_NOPTS_VALUE)
        asset.duration = static_cast<double>(input->duration) / AV_TIME_BASE;
    else
        throw MediaError("Could not read the duration of \"" + path + "\".");
    if (!asset.videoTracks.empty()) {
        size_t size = 0;
        const uint8_t* matrix = av_stream_get_side_data(input->streams[asset.videoTracks.front()],
                                                        AV_PKT_DATA_DISPLAYMATRIX, &size);
        // Side data too short for nine 32-bit values is ignored, and the transform stays unset.
        // Only the first picture track is looked at, the one the composition uses.
        if (matrix && size >= 9 * sizeof(std::int32_t)) {
            std::array<std::int32_t, 9> values{};
            std::copy_n(reinterpret_cast<const std::int32_t*>(matrix), 9, values.begin());
            asset.transform = values;
        }
    }
    return asset;
}

void Composition::Track::insert(std::int64_t sourceStart, std::int64_t duration, std::int64_t at) {
    segments.push_back({at, duration, sourceStart});
}

void Composition::Track::insertEmpty(std::int64_t at, std::int64_t duration) {
    // A segment without a source start is the mark of a gap.
    segments.push_back({at, duration, std::nullopt});
}

std::int64_t Composition::Track::end() const {
    std::int64_t last = 0;
    // Takes the latest end, not the last segment's, so the order of insertion does not matter; a
    // track without segments ends at 0.
    for (const auto& s : segments) last = std::max(last, s.start + s.duration);
    return last;
}

std::int64_t Composition::units(double seconds) {
    // Rounding depends only on the time itself, so a stretch ending at the second where another
    // starts meets it at the same unit.
    return static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(timescale)));
}

std::int64_t Composition::duration() const {
    std::int64_t last = 0;
    for (const auto& t : tracks) last = std::max(last, t.end());
    return last;
}

namespace SilencedComposition {

std::optional<Composition> make(const std::string& source, const std::vector<SoundGap>& without) {
    const auto asset = MediaAsset::load(source);
    if (asset.videoTracks.empty()) return std::nullopt;
    // The source's own duration, at the composition's time scale.
    const std::int64_t total = Composition::units(asset.duration);

    Composition composition;
    Composition::Track picture{Composition::Kind::video, source, asset.videoTracks.front(), asset.transform, {}};
    picture.insert(0, total, 0);
    composition.tracks.push_back(std::move(picture));

    const auto kept = SoundGap::kept(asset.duration, without);
    for (int index : asset.audioTracks) {
        Composition::Track sound{Composition::Kind::audio, source, index, std::nullopt, {}};
        // The cursor is the end of what has been laid down so far, which needs the stretches in
        // rising order. For a 10-second source with 0 to 3 and 5 to 10 kept, the track gets source
        // 0 to 3, a gap 3 to 5 and source 5 to 10, with no gap at the end.
        std::int64_t cursor = 0;
        for (const auto& stretch : kept) {
            const std::int64_t start = Composition::units(stretch.start);
            const std::int64_t end = Composition::units(stretch.end);
            if (start > cursor) sound.insertEmpty(cursor, start - cursor);
            // Source start and place are the same, which keeps the sound in step with the picture.
            sound.insert(start, end - start, start);
            cursor = end;
        }
        // With nothing kept the cursor is still 0, and one gap fills the whole track.
        if (total > cursor) sound.insertEmpty(cursor, total - cursor);
        composition.tracks.push_back(std::move(sound));
    }
    return composition;
}

}  // namespace SilencedComposition

}  // namespace quillaro
