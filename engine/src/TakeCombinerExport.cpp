/*
 * Writes a composition to a QuickTime movie with FFmpeg. Each track that has segments becomes a
 * TrackSource, which adds its own stream to the output and then hands out packets on request. A
 * track made of one source range is copied without re-encoding; other sound is decoded, silenced
 * where needed and encoded again. The export loop holds one waiting packet per source and writes
 * the earliest first. Sources have to be built before the header is written, and asked for packets
 * only after it.
 */
#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "TakeCombinerMedia.h"
#include "quillaro/engine/TakeCombiner.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace quillaro {

namespace {

using namespace media;

constexpr AVRational compositionBase{1, static_cast<int>(Composition::timescale)};
// Empty stretches this short are the rounding of 48 kHz bounds, not silence worth rendering.
constexpr std::int64_t roundingSlack = Composition::timescale / 1000;

[[noreturn]] void failExport(int code) {
    throw CombineFailure::exportFailed("The take couldn't be put together: " + describe(code) + ".");
}

// The track number comes from the composition while the file is opened anew here, so it is checked
// against the streams found.
AVStream* sourceStream(AVFormatContext* input, const Composition::Track& track) {
    if (track.sourceTrack < 0 || static_cast<unsigned>(track.sourceTrack) >= input->nb_streams)
        throw MediaError("\"" + track.source + "\" has no track " + std::to_string(track.sourceTrack) + ".");
    return input->streams[track.sourceTrack];
}

// The packets of one output stream, in decode order, stamped in the output stream's time base.
class TrackSource {
public:
    virtual ~TrackSource() = default;
    // Nothing once the track is done.
    virtual Packet next() = 0;
    // Borrowed: the stream belongs to the output context, and the derived constructors set it.
    AVStream* out = nullptr;
};

// One source range copied packet by packet, from the key frame before the range (a sound's
// first frame primes its decoder); packets before the range get negative times, which the
// movie's edit list hides.
class CopiedTrack final : public TrackSource {
public:
    CopiedTrack(const Composition::Track& track, const Composition::Segment& segment, AVFormatContext* output)
        : input_(open(track.source)) {
        in_ = sourceStream(input_.get(), track);
        out = avformat_new_stream(output, nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, in_->codecpar) < 0) throw CombineFailure::exportFailed();
        // The source container's tag may not suit a movie file; zero lets the muxer choose one.
        out->codecpar->codec_tag = 0;
        out->time_base = in_->time_base;
        // The packets are copied as they are, so a rotation survives only as this display matrix.
        if (track.transform) {
            auto* matrix = av_stream_new_side_data(out, AV_PKT_DATA_DISPLAYMATRIX, sizeof(*track.transform));
            if (!matrix) throw CombineFailure::exportFailed();
            std::memcpy(matrix, track.transform->data(), sizeof(*track.transform));
        }
        // copyableRange returns only non-empty segments, so a source start is expected here.
        const std::int64_t sourceStart = *segment.sourceStart;
        const std::int64_t start = av_rescale_q(sourceStart, compositionBase, in_->time_base);
        end_ = av_rescale_q(sourceStart + segment.duration, compositionBase, in_->time_base);
        // Moves source times to movie times. For a range from 2 s placed at 0 the shift is -2 s,
        // so a key frame at 1.5 s lands at -0.5 s.
        shift_ = av_rescale_q(segment.start - sourceStart, compositionBase, in_->time_base);
        // A range that reaches the source's end takes every packet to its end.
        const std::int64_t sourceEnd = Composition::units(MediaAsset::load(track.source).duration);
        // Comparing with a rounded end could drop the last packet, so the limit is lifted
        // altogether.
        if (sourceStart + segment.duration >= sourceEnd) end_ = INT64_MAX;
        // The backward flag asks for the key frame at or before the start, without which the first
        // frames could not be decoded. A range from 0 needs no seek in a freshly opened file.
        if (sourceStart > 0) av_seek_frame(input_.get(), in_->index, start, AVSEEK_FLAG_BACKWARD);
    }

    Packet next() override {
        auto p = packet();
        while (!done_) {
            const int code = av_read_frame(input_.get(), p.get());
            if (code == AVERROR_EOF) break;
            if (code < 0) throw MediaError("Could not read \"" + std::string(input_->url) + "\": " + describe(code) + ".");
            // Some packets carry only a presentation time, which then stands in for the decoding
            // time; those with neither are skipped below, as are other streams' packets.
            const std::int64_t dts = p->dts != AV_NOPTS_VALUE ? p->dts : p->pts;
            // Decode order: a frame shown before the end may need one decoded after it.
            if (p->stream_index != in_->index || dts == AV_NOPTS_VALUE) {
                av_packet_unref(p.get());
                continue;
            }
            if (dts >= end_) break;
            if (p->pts != AV_NOPTS_VALUE) p->pts += shift_;
            p->dts = dts + shift_;
            av_packet_rescale_ts(p.get(), in_->time_base, out->time_base);
            p->stream_index = out->index;
            // The byte position belonged to the source file, so it is marked unknown.
            p->pos = -1;
            return p;
        }
        // Stays set, so later calls return nothing without reading on.
        done_ = true;
        return nullptr;
    }

private:
    Input input_;
    AVStream* in_ = nullptr;
    std::int64_t end_ = 0, shift_ = 0;
    bool done_ = false;
};

// A sound track with silent stretches: the source sound decoded, zeros over the empty segments,
// encoded again as AAC. Its segments keep their source times (as silencing makes them).
class RenderedTrack final : public TrackSource {
public:
    RenderedTrack(const Composition::Track& track, AVFormatContext* output) : input_(open(track.source)) {
        // Samples are placed in the order they are decoded, from the source's beginning and
        // without a shift, so a segment moved in time cannot be rendered here.
        for (const auto& s : track.segments)
            if (!s.isEmpty() && *s.sourceStart != s.start) throw CombineFailure::exportFailed();
        in_ = sourceStream(input_.get(), track);
        decoder_ = decoder(in_, track.source);
        rate_ = decoder_->sample_rate;

        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac) throw CombineFailure::exportFailed();
        encoder_.reset(avcodec_alloc_context3(aac));
        if (!encoder_) throw CombineFailure::exportFailed();
        encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder_->sample_rate = rate_;
        // An unspecified layout gives only a channel count; the encoder gets the default layout
        // for that count.
        if (decoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&encoder_->ch_layout, decoder_->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&encoder_->ch_layout, &decoder_->ch_layout);
        encoder_->bit_rate = 128000;
        encoder_->time_base = {1, rate_};
        // Formats with this flag want the codec's setup data in the header instead of the packets,
        // and the encoder has to know before it is opened.
        if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const int code = avcodec_open2(encoder_.get(), aac, nullptr); code < 0) failExport(code);
        channels_ = encoder_->ch_layout.nb_channels;

        out = avformat_new_stream(output, nullptr);
        if (!out || avcodec_parameters_from_context(out->codecpar, encoder_.get()) < 0)
            throw CombineFailure::exportFailed();
        out->time_base = encoder_->time_base;

        SwrContext* swr = nullptr;
        // Rate and channel count stay as they are; the conversion is to the planar floats the
        // encoder takes.
        if (swr_alloc_set_opts2(&swr, &encoder_->ch_layout, AV_SAMPLE_FMT_FLTP, rate_, &decoder_->ch_layout,
                                decoder_->sample_fmt, rate_, 0, nullptr) < 0)
            throw CombineFailure::exportFailed();
        // Ownership passes before swr_init, so a failure there still frees the context.
        resampler_.reset(swr);
        if (const int code = swr_init(swr); code < 0) failExport(code);
        fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels_, 4096));
        if (!fifo_) throw CombineFailure::exportFailed();

        // From here on positions are samples, not composition units: 2.5 s at 48 kHz is 120,000.
        total_ = av_rescale(track.end(), rate_, Composition::timescale);
        for (const auto& s : track.segments)
            if (s.isEmpty())
                silent_.push_back({av_rescale(s.start, rate_, Composition::timescale),
                                   av_rescale(s.start + s.duration, rate_, Composition::timescale)});
    }

    // The encoder holds samples back, so one pump may yield no packet or several; the queue evens
    // that out.
    Packet next() override {
        while (ready_.empty() && !flushed_) pump();
        if (ready_.empty()) return nullptr;
        auto p = std::move(ready_.front());
        ready_.pop_front();
        return p;
    }

private:
    // One step of work: a single source packet while there is more to read, otherwise the whole
    // ending in one go.
    void pump() {
        if (!sourceDone_) {
            auto p = packet();
            const int code = av_read_frame(input_.get(), p.get());
            if (code == AVERROR_EOF) {
                // The null packet makes the decoder give up the frames it still holds.
                avcodec_send_packet(decoder_.get(), nullptr);
                drainDecoder();
                sourceDone_ = true;
            } else if (code < 0) {
                throw MediaError("Could not read \"" + std::string(input_->url) + "\": " + describe(code) + ".");
            } else if (p->stream_index == in_->index) {
                if (avcodec_send_packet(decoder_.get(), p.get()) >= 0) drainDecoder();
            }
            // Once the track is full the rest of the source is not read.
            if (written_ >= total_) sourceDone_ = true;
            return;
        }
        // The source ran out: silence up to the track's end, then the encoder's last packets.
        std::vector<std::vector<float>> zeros(static_cast<std::size_t>(channels_));
        // With 90,000 of 100,000 samples written, this adds blocks of 4,096, 4,096 and 1,808
        // zeros.
        while (written_ < total_) {
            const auto n = std::min<std::int64_t>(total_ - written_, 4096);
            for (auto& z : zeros) z.assign(static_cast<std::size_t>(n), 0.0f);
            add(zeros, n);
        }
        // A frame_size of 0 means the encoder takes any length. What is left in the FIFO is less
        // than a frame, which an encoder accepts only as its last.
        const int frameSize = encoder_->frame_size > 0 ? encoder_->frame_size : 1024;
        while (av_audio_fifo_size(fifo_.get()) > 0) encode(std::min(frameSize, av_audio_fifo_size(fifo_.get())));
        // The null frame ends the encoding and releases the delayed packets, which have to be
        // collected before flushed_ lets next() report the end.
        avcodec_send_frame(encoder_.get(), nullptr);
        receivePackets();
        flushed_ = true;
    }

    void drainDecoder() {
        auto f = frame();
        while (avcodec_receive_frame(decoder_.get(), f.get()) >= 0) {
            // An upper bound for sizing the planes; the count returned by swr_convert says how
            // many samples are real.
            const int room = swr_get_out_samples(resampler_.get(), f->nb_samples);
            std::vector<std::vector<float>> planes(static_cast<std::size_t>(channels_),
                                                   std::vector<float>(static_cast<std::size_t>(room)));
            std::vector<std::uint8_t*> pointers;
            for (auto& p : planes) pointers.push_back(reinterpret_cast<std::uint8_t*>(p.data()));
            const int n = swr_convert(resampler_.get(), pointers.data(), room,
                                      const_cast<const std::uint8_t**>(f->extended_data), f->nb_samples);
            av_frame_unref(f.get());
            if (n > 0) add(planes, n);
        }
    }

    // Appends samples at the track's write position, zeroed over the silent stretches and cut at
    // the track's end, and encodes every whole frame.
    void add(std::vector<std::vector<float>>& planes, std::int64_t n) {
        n = std::min(n, total_ - written_);
        if (n <= 0) return;
        // Positions are counted from the track's start, plane indices from written_. With written_
        // at 1,000, n of 1,000 and silence from 1,500 to 3,000, indices 500 up to 1,000 are
        // zeroed.
        for (const auto& [from, to] : silent_) {
            const auto a = std::max(from, written_), b = std::min(to, written_ + n);
            for (auto& plane : planes)
                if (a < b) std::fill(plane.begin() + (a - written_), plane.begin() + (b - written_), 0.0f);
        }
        std::vector<void*> pointers;
        for (auto& p : planes) pointers.push_back(p.data());
        if (av_audio_fifo_write(fifo_.get(), pointers.data(), static_cast<int>(n)) < n)
            throw CombineFailure::exportFailed();
        written_ += n;
        // A remainder shorter than a frame waits in the FIFO for the next call or for the end of
        // pump().
        const int frameSize = encoder_->frame_size > 0 ? encoder_->frame_size : 1024;
        while (av_audio_fifo_size(fifo_.get()) >= frameSize) encode(frameSize);
    }

    void encode(int n) {
        auto f = frame();
        f->nb_samples = n;
        f->format = AV_SAMPLE_FMT_FLTP;
        f->sample_rate = rate_;
        if (av_channel_layout_copy(&f->ch_layout, &encoder_->ch_layout) < 0 || av_frame_get_buffer(f.get(), 0) < 0)
            throw CombineFailure::exportFailed();
        av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(f->data), n);
        // The encoder's time base is one sample, so the count of samples sent so far is the time:
        // 0, 1,024, 2,048 for frames of 1,024.
        f->pts = encoded_;
        encoded_ += n;
        if (const int code = avcodec_send_frame(encoder_.get(), f.get()); code < 0) failExport(code);
        receivePackets();
    }

    void receivePackets() {
        for (;;) {
            auto p = packet();
            // A negative code ends the collecting, as it does when the encoder wants more input or
            // has been fully drained.
            if (avcodec_receive_packet(encoder_.get(), p.get()) < 0) return;
            av_packet_rescale_ts(p.get(), encoder_->time_base, out->time_base);
            p->stream_index = out->index;
            ready_.push_back(std::move(p));
        }
    }

    Input input_;
    // Points into input_, which owns it.
    AVStream* in_ = nullptr;
    Codec decoder_, encoder_;
    Resampler resampler_;
    Fifo fifo_;
    int rate_ = 0, channels_ = 0;
    // Sample counts at rate_: total_ is the track's length, written_ what went into the FIFO and
    // encoded_ what went on to the encoder. The FIFO holds the difference of the last two, and
    // written_ never passes total_.
    std::int64_t total_ = 0, written_ = 0, encoded_ = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> silent_;
    std::deque<Packet> ready_;
    bool sourceDone_ = false, flushed_ = false;
};

struct OutputCloser {
    void operator()(AVFormatContext* c) const {
        // The file is not open yet when building a source fails, so pb may be null.
        // avformat_free_context does not close it, hence the order.
        if (c->pb) avio_closep(&c->pb);
        avformat_free_context(c);
    }
};

// A track is copied when it is one source range from its start; short empty leftovers of
// rounding do not count.
const Composition::Segment* copyableRange(const Composition::Track& track) {
    // Stays null when the track has only short empty segments, so such a sound is rendered and
    // such a picture refused. The result points into the track's own segments.
    const Composition::Segment* range = nullptr;
    for (const auto& s : track.segments) {
        if (s.isEmpty()) {
            if (s.duration > roundingSlack) return nullptr;
        } else if (range) {
            return nullptr;
        } else {
            range = &s;
        }
    }
    return range;
}

}  // namespace

void TakeCombiner::exportComposition(const Composition& composition, const std::string& to, std::stop_token stop) {
    AVFormatContext* raw = nullptr;
    if (const int code = avformat_alloc_output_context2(&raw, nullptr, "mov", to.c_str()); code < 0) failExport(code);
    // Declared before the sources, so it outlives them and the streams they point to.
    std::unique_ptr<AVFormatContext, OutputCloser> output(raw);

    std::vector<std::unique_ptr<TrackSource>> sources;
    for (const auto& track : composition.tracks) {
        if (track.segments.empty()) continue;
        if (const auto* range = copyableRange(track))
            sources.push_back(std::make_unique<CopiedTrack>(track, *range, output.get()));
        else if (track.kind == Composition::Kind::audio)
            sources.push_back(std::make_unique<RenderedTrack>(track, output.get()));
        else
            throw CombineFailure::exportFailed();  // pictures are only ever copied whole
    }
    if (sources.empty()) throw CombineFailure::exportFailed();

    // Opened only once the tracks are accepted, so a refused composition creates no file.
    if (const int code = avio_open(&output->pb, to.c_str(), AVIO_FLAG_WRITE); code < 0) failExport(code);
    // The muxer may change the streams' time bases here. The sources rescale to out->time_base as
    // they make packets, so the first ones are fetched after this call.
    if (const int code = avformat_write_header(output.get(), nullptr); code < 0) failExport(code);

    std::vector<Packet> pending;
    // One slot per source, in the same order; a null slot means that source is done.
    for (auto& s : sources) pending.push_back(s->next());
    for (;;) {
        // Checked once per packet, so a stop request takes effect between two writes.
        if (stop.stop_requested()) throw ExportCancelled();
        std::size_t earliest = pending.size();
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (!pending[i]) continue;
            // The streams have their own time bases, so raw numbers cannot be compared: 1,024 at
            // 1/48,000 s is 21.3 ms and goes before 3,000 at 1/90,000 s, which is 33.3 ms.
            if (earliest == pending.size() ||
                av_compare_ts(pending[i]->dts, sources[i]->out->time_base, pending[earliest]->dts,
                              sources[earliest]->out->time_base) < 0)
                earliest = i;
        }
        if (earliest == pending.size()) break;
        if (const int code = av_interleaved_write_frame(output.get(), pending[earliest].get()); code < 0)
            failExport(code);
        // The write took over the packet's data, so the slot is refilled from the same source.
        pending[earliest] = sources[earliest]->next();
    }
    // The trailer completes the movie's index, without which players cannot open the file.
    if (const int code = av_write_trailer(output.get()); code < 0) failExport(code);
}

}  // namespace quillaro
