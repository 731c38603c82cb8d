// The preview-take sink that writes a QuickTime movie with libavformat, the samples copied as they
// come.

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include "quillaro/link-transport/PreviewTakeSink.h"

namespace quillaro {
namespace {

// A matrix entry in 16.16 fixed point, held within what it can express.
std::int32_t fixed16(double value) {
    // For example, 1.0 becomes 65536 and -0.5 becomes -32768.
    return static_cast<std::int32_t>(std::clamp(std::lround(value * 65536.0), long(INT32_MIN), long(INT32_MAX)));
}

// Expects open(), then append() for each sample, then finish(). writing_ is true only between a
// written header and finish(), and outside that span append() and finish() return false. The sink
// owns output_, and the stream belongs to output_.
class MovieSink final : public PreviewTakeSink {
public:
    // Covers an open() that failed halfway and a sink dropped without finish(); no trailer is
    // written then.
    ~MovieSink() override { close(); }

    bool open(const std::filesystem::path& url, const PreviewFormat& format, const PreviewTransform& transform,
              std::int64_t start) override {
        // The early returns below leave what was made so far in output_, for close() to free.
        if (avformat_alloc_output_context2(&output_, nullptr, "mov", url.c_str()) < 0 || !output_) return false;
        stream_ = avformat_new_stream(output_, nullptr);
        if (!stream_) return false;
        // This is only a request: writing the header may choose another time base, which is why
        // append() rescales to the stream's own.
        stream_->time_base = {1, int(PreviewSample::timescale)};
        AVCodecParameters* parameters = stream_->codecpar;
        parameters->codec_type = AVMEDIA_TYPE_VIDEO;
        const bool hevc = format.codec == PreviewPacket::Codec::hevc;
        parameters->codec_id = hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
        // These tags say that the parameter sets stand in the movie's sample description, not
        // among the samples.
        parameters->codec_tag = hevc ? MKTAG('h', 'v', 'c', '1') : MKTAG('a', 'v', 'c', '1');
        parameters->width = format.width;
        parameters->height = format.height;
        // libavcodec may read a little past the end of the extradata, hence the zeroed padding.
        // The buffer has to come from FFmpeg's allocator, because freeing the context frees it
        // too.
        parameters->extradata =
            static_cast<std::uint8_t*>(av_mallocz(format.configuration.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!parameters->extradata) return false;
        std::memcpy(parameters->extradata, format.configuration.data(), format.configuration.size());
        parameters->extradata_size = int(format.configuration.size());
        // The default transform, which rotation() returns for 0 degrees, needs no matrix.
        if (transform != PreviewTransform{}) {
            auto* matrix = reinterpret_cast<std::int32_t*>(
                av_stream_new_side_data(stream_, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
            if (!matrix) return false;
            // Three rows of three. The first two columns are in 16.16 fixed point but the last is
            // in 2.30, so 1 << 30 stands for 1.
            const std::int32_t entries[9] = {fixed16(transform.a),  fixed16(transform.b),  0,
                                             fixed16(transform.c),  fixed16(transform.d),  0,
                                             fixed16(transform.tx), fixed16(transform.ty), 1 << 30};
            std::memcpy(matrix, entries, sizeof entries);
        }
        if (avio_open(&output_->pb, url.c_str(), AVIO_FLAG_WRITE) < 0) return false;
        // The header needs the stream's parameters and an open file, so it comes after both.
        // writing_ is set last, so that a failed open() is never given a trailer.
        if (avformat_write_header(output_, nullptr) < 0) return false;
        start_ = start;
        writing_ = true;
        return true;
    }

    bool isReadyForMoreMediaData() const override { return writing_; }

    bool append(const PreviewSample& sample) override {
        if (!writing_) return false;
        AVPacket* packet = av_packet_alloc();
        if (!packet) return false;
        bool written = false;
        if (av_new_packet(packet, int(sample.data.size())) == 0) {
            std::memcpy(packet->data, sample.data.data(), sample.data.size());
            const AVRational samples{1, int(PreviewSample::timescale)};
            // Movie time counts from the start given to open(): with a start of 1000, a sample at
            // 1300 lands at 300.
            const std::int64_t at = sample.presentationTime - start_;
            // No reordering: decoding order is presentation order. The last sample's length is
            // taken to be the one before it.
            packet->pts = packet->dts = av_rescale_q(at, samples, stream_->time_base);
            // Samples at 0, 300 and 700 get 0, 300 and 400 here, before rescaling.
            packet->duration = previous_ ? av_rescale_q(at - *previous_, samples, stream_->time_base) : 0;
            packet->flags = sample.isKeyframe ? AV_PKT_FLAG_KEY : 0;
            packet->stream_index = stream_->index;
            written = av_write_frame(output_, packet) >= 0;
            // Moves on only after a successful write, so the next duration reaches back to the
            // last sample written.
            if (written) previous_ = at;
        }
        av_packet_free(&packet);
        return written;
    }

    // Closes the file even if the trailer fails, and returns true only if both worked. A second
    // call returns false.
    bool finish() override {
        if (!writing_) return false;
        writing_ = false;
        const bool completed = av_write_trailer(output_) >= 0;
        return close() && completed;
    }

private:
    // The file is closed before the context that points to it is freed. Clearing output_ lets the
    // destructor call this again after finish() with nothing left to do.
    bool close() {
        bool closed = true;
        if (output_) {
            if (output_->pb) closed = avio_closep(&output_->pb) >= 0;
            avformat_free_context(output_);
            output_ = nullptr;
        }
        return closed;
    }

    AVFormatContext* output_ = nullptr;
    AVStream* stream_ = nullptr;
    std::int64_t start_ = 0;
    std::optional<std::int64_t> previous_;
    bool writing_ = false;
};

}  // namespace

std::unique_ptr<PreviewTakeSink> PreviewTakeSink::movie() { return std::make_unique<MovieSink>(); }

// Brings the angle into 0 to 359 first, so -90 becomes 270; an angle that is no multiple of 90
// gives no turn. The offsets push the turned picture back into positive coordinates: at 90 degrees
// a point (x, y) goes to (h - y, x).
PreviewTransform PreviewTransform::rotation(int degrees, int width, int height) {
    const int turned = (degrees % 360 + 360) % 360;
    const double w = width, h = height;
    switch (turned) {
        case 90: return {0, 1, -1, 0, h, 0};
        case 180: return {-1, 0, 0, -1, w, h};
        case 270: return {0, -1, 1, 0, 0, w};
        default: return {};
    }
}

}  // namespace quillaro
