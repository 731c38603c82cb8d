/*
 * Works out how a video and a separate sound recording line up in time. The sound is read whole
 * and windows of speech are picked from it; for each, the matching stretch of the video is read
 * and the two are aligned. The alignments found go, with the estimate, to SyncDecision. All audio
 * passes through AudioSamples::read, which decodes, resamples to mono and sums the tracks, so both
 * sides are compared at one sample rate.
 */
#include "quillaro/engine/TakeSync.h"

#include <algorithm>
#include <cmath>

#include "TakeCombinerMedia.h"
#include "quillaro/engine/TakeCombiner.h"
#include "quillaro/link/SpeechWindows.h"
#include "quillaro/link/TakeAlignment.h"

namespace quillaro {

namespace {

using namespace media;

// Decoding starts this much before the wanted time, so the decoder has settled by then.
constexpr double preRoll = 0.2;

// One sound track decoded to mono at the wanted rate, with the time of its first sample.
struct MonoTrack {
    // Owned by the open Input, which must outlive this track.
    AVStream* stream = nullptr;
    Codec decoder;
    Resampler resampler;
    // Taken from the first frame that has a timestamp; read() cuts the samples relative to it.
    std::optional<double> firstTime;
    std::vector<float> samples;
    // The very low start value keeps a track without any decoded frame from counting as finished
    // in read().
    double decodedUntil = -1e300;  // seconds: the end of the last decoded frame
};

// Takes every frame the decoder has ready and appends it, resampled, to the track. Any negative
// code ends the loop, both when the decoder wants another packet and when it is fully flushed.
void drain(MonoTrack& track) {
    auto f = frame();
    while (avcodec_receive_frame(track.decoder.get(), f.get()) >= 0) {
        const double tb = av_q2d(track.stream->time_base);
        const std::int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        if (ts != AV_NOPTS_VALUE) {
            const double start = static_cast<double>(ts) * tb;
            if (!track.firstTime) track.firstTime = start;
            track.decodedUntil = start + static_cast<double>(f->nb_samples) / f->sample_rate;
        }
        // This is an upper bound that includes samples the resampler still buffers, so the vector
        // is grown to it and then cut back to the count really written.
        const int room = swr_get_out_samples(track.resampler.get(), f->nb_samples);
        const auto before = track.samples.size();
        track.samples.resize(before + static_cast<std::size_t>(std::max(room, 0)));
        auto* out = reinterpret_cast<std::uint8_t*>(track.samples.data() + before);
        const int n = swr_convert(track.resampler.get(), &out, room,
                                  const_cast<const std::uint8_t**>(f->extended_data), f->nb_samples);
        track.samples.resize(before + static_cast<std::size_t>(std::max(n, 0)));
        av_frame_unref(f.get());
    }
}

}  // namespace

// Returns the sound from `from` on, all audio tracks added together. It is empty when the file has
// no audio track, shorter than `length` when the sound ends early, and runs to the end of the file
// when no length is given.
std::vector<float> AudioSamples::read(const std::string& file, double from, std::optional<double> length, double rate) {
    auto input = open(file);
    std::vector<MonoTrack> tracks;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* stream = input->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
            stream->discard = AVDISCARD_ALL;
            continue;
        }
        MonoTrack track;
        track.stream = stream;
        track.decoder = decoder(stream, file);
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext* swr = nullptr;
        AVChannelLayout source{};
        // An unspecified layout carries only a channel count, so the default layout for that count
        // is used, such as stereo for 2.
        if (track.decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&source, track.decoder->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&source, &track.decoder->ch_layout);
        const int made = swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_FLT, static_cast<int>(rate), &source,
                                             track.decoder->sample_fmt, track.decoder->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&source);
        if (made < 0 || swr_init(swr) < 0) {
            swr_free(&swr);
            throw CombineFailure::unreadable();
        }
        track.resampler.reset(swr);
        tracks.push_back(std::move(track));
    }
    if (tracks.empty()) return {};

    const double seekTo = from - preRoll;
    // The backward flag lands at or before the target, so decoding may begin well ahead of it; the
    // surplus is cut off below by timestamp. With `from` at 10 the target is 9.8 s; with 0.1 there
    // is no seek.
    if (seekTo > 0)
        av_seek_frame(input.get(), -1, static_cast<std::int64_t>(seekTo * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    const bool bounded = length.has_value();
    const double until = bounded ? from + *length : 0.0;

    auto p = packet();
    for (;;) {
        const int code = av_read_frame(input.get(), p.get());
        if (code == AVERROR_EOF) break;
        if (code < 0) throw MediaError("Could not read the sound of \"" + file + "\": " + describe(code) + ".");
        for (auto& track : tracks)
            if (track.stream->index == p->stream_index) {
                if (avcodec_send_packet(track.decoder.get(), p.get()) < 0) throw CombineFailure::unreadable();
                drain(track);
            }
        av_packet_unref(p.get());
        // Tracks are interleaved, so reading goes on until the slowest has passed the end by the
        // margin. For 5 s from 10 that is 15.2 s. A track that ends sooner keeps the loop going to
        // the end of the file.
        if (bounded && std::all_of(tracks.begin(), tracks.end(),
                                   [&](const MonoTrack& t) { return t.decodedUntil >= until + preRoll; }))
            break;
    }
    for (auto& track : tracks) {
        // A null packet switches the decoder to draining, which releases the frames it was holding
        // back.
        avcodec_send_packet(track.decoder.get(), nullptr);
        drain(track);
        // What the resampler still holds.
        const auto before = track.samples.size();
        track.samples.resize(before + 4096);
        auto* out = reinterpret_cast<std::uint8_t*>(track.samples.data() + before);
        const int n = swr_convert(track.resampler.get(), &out, 4096, nullptr, 0);
        track.samples.resize(before + static_cast<std::size_t>(std::max(n, 0)));
    }

    // Each track from `from` for the wanted length, the tracks summed.
    const auto wanted = length ? static_cast<std::size_t>(std::llround(std::max(*length, 0.0) * rate)) : SIZE_MAX;
    std::vector<float> mix;
    for (const auto& track : tracks) {
        const double first = track.firstTime.value_or(0);
        // Samples to drop from the front. At a rate of 16000, `from` 10 and a first sample at 9.75
        // s give 4000; `from` 0 and a first sample at 0.5 s give -8000, which becomes 8000 zeros
        // of leading silence.
        const auto skip = std::llround((from - first) * rate);
        std::vector<float> part;
        if (skip < 0) part.assign(static_cast<std::size_t>(-skip), 0.0f);
        const auto begin = static_cast<std::size_t>(std::max<long long>(skip, 0));
        if (begin < track.samples.size()) part.insert(part.end(), track.samples.begin() + static_cast<std::ptrdiff_t>(begin), track.samples.end());
        if (part.size() > wanted) part.resize(wanted);
        // The mix grows to the longest part; shorter tracks add nothing past their end. The sum is
        // not scaled, so it can exceed 1.0.
        if (part.size() > mix.size()) mix.resize(part.size(), 0.0f);
        for (std::size_t i = 0; i < part.size(); ++i) mix[i] += part[i];
    }
    return mix;
}

namespace {

// Here `mac` holds the samples of `sound` and `phone` those of `video`. Unreadable or empty sound
// gives no matches, while a video stretch that cannot be read costs only its own window.
std::vector<WindowMatch> matches(const std::string& video, const std::string& sound, std::optional<double> estimate) {
    std::vector<float> mac;
    try {
        mac = AudioSamples::read(sound, 0, std::nullopt, TakeSync::sampleRate);
    } catch (const std::exception&) {
        return {};
    }
    if (mac.empty()) return {};
    const auto starts = SpeechWindows::starts(mac, TakeSync::sampleRate, SpeechWindows::length, SpeechWindows::maximumCount);
    const double base = estimate.value_or(0);
    const double span = estimate ? TakeAlignment::searchAroundEstimate : TakeAlignment::searchWithoutEstimate;
    const auto windowSamples = static_cast<std::size_t>(SpeechWindows::length * TakeSync::sampleRate);
    const auto shortest = static_cast<std::size_t>(TakeSync::shortestWindow * TakeSync::sampleRate);

    std::vector<WindowMatch> found;
    for (double start : starts) {
        // Video time is sound time less the estimate, so starting no earlier than the estimate
        // keeps it from going negative. With an estimate of 2, a start of 5 reads the video from
        // 3, and a start of 1.5 is moved to 2 and reads from 0.
        const double at = std::max(start, base);
        const auto first = static_cast<std::size_t>(at * TakeSync::sampleRate);
        if (first >= mac.size()) continue;
        const std::size_t n = std::min(mac.size() - first, windowSamples);
        // Near the end of the sound a window is cut short; below this length it is passed over.
        if (n < shortest) continue;
        std::vector<float> phone;
        try {
            phone = AudioSamples::read(video, at - base, static_cast<double>(n) / TakeSync::sampleRate, TakeSync::sampleRate);
        } catch (const std::exception&) {
            continue;
        }
        const std::vector<float> window(mac.begin() + static_cast<std::ptrdiff_t>(first),
                                        mac.begin() + static_cast<std::ptrdiff_t>(first + n));
        if (const auto alignment = AudioAlignment::find(window, phone, TakeSync::sampleRate, span))
            found.push_back({at, *alignment});
    }
    return found;
}

}  // namespace

SyncDecision TakeSync::decide(const std::string& video, const std::string& sound, std::optional<double> estimate,
                              double pictureDelay) {
    return SyncDecision::decide(estimate, matches(video, sound, estimate), pictureDelay);
}

// Runs the whole decision anew, decoding both files; a caller that also needs the rest of it
// should call decide() once and keep the result.
double TakeSync::lead(const std::string& video, const std::string& sound, std::optional<double> estimate,
                      double pictureDelay) {
    return decide(video, sound, estimate, pictureDelay).lead;
}

}  // namespace quillaro
