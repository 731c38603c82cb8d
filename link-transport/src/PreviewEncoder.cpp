/*
 * Scales NV12 pictures, encodes them as H.264 with libx264 and hands out packets of
 * length-prefixed NAL units. encode() builds a session when there is none and notes each picture's
 * time and rotation in pending_; deliver() matches the packets to those notes by index. An empty
 * output stands for a picture that failed or was passed over. A new size, frame rate or quality
 * drops the session, and the next picture is then asked to be a keyframe. Nothing here locks, so
 * calls must not overlap.
 */
#include "quillaro/link-transport/PreviewEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "quillaro/link/LinkClock.h"

namespace quillaro {
namespace transport_detail {
namespace {

// The NAL units of an Annex B byte stream (start codes of 3 or 4 bytes), without the codes.
std::vector<std::pair<const std::uint8_t*, std::size_t>> nalUnits(const std::uint8_t* data, std::size_t size) {
    // The units point into data and are valid only as long as it is. For example, 00 00 00 01 67
    // AA 00 00 00 01 68 BB gives 67 AA and 68 BB.
    std::vector<std::pair<const std::uint8_t*, std::size_t>> units;
    const auto startCodeAt = [&](std::size_t i) { return i + 3 <= size && data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1; };
    std::size_t i = 0;
    while (i < size && !startCodeAt(i)) ++i;
    while (i < size) {
        const std::size_t begin = i + 3;
        std::size_t end = begin;
        while (end < size && !startCodeAt(end)) ++end;
        std::size_t last = end;
        // A 4-byte start code leaves its first zero behind the unit before it.
        while (last > begin && data[last - 1] == 0 && end < size) --last;
        // Two start codes in a row give no empty unit, so a caller can read the first byte without
        // a check.
        if (last > begin) units.emplace_back(data + begin, last - begin);
        i = end;
    }
    return units;
}

}  // namespace

// One libx264 session at one size, rate and quality, with the scaler into its pictures.
struct PreviewSession {
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    std::vector<Bytes> parameterSets;  // SPS then PPS, from the global header

    // These calls accept null members, so a session given up halfway through make() is freed as
    // well.
    ~PreviewSession() {
        av_packet_free(&packet);
        av_frame_free(&picture);
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
    }

    // Returns null if the encoder is missing, the rate or target size is below 1, or a step fails;
    // the unique_ptr frees what was made until then.
    static std::unique_ptr<PreviewSession> make(const CameraResolution& source, PreviewQuality quality, int frameRate) {
        const CameraResolution target = size(quality, source);
        const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
        if (!encoder || frameRate < 1 || target.width < 1 || target.height < 1) return nullptr;
        auto session = std::make_unique<PreviewSession>();
        AVCodecContext* c = session->codec = avcodec_alloc_context3(encoder);
        if (!c) return nullptr;
        c->width = int(target.width);
        c->height = int(target.height);
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one picture, matching the index that encode() uses as pts. The real time
        // travels in pending_.
        c->time_base = {1, frameRate};
        c->framerate = {frameRate, 1};
        c->bit_rate = bitrate(quality);
        c->gop_size = frameRate;  // a keyframe at least every second
        // Without B-frames packets come in picture order, which deliver() relies on when it passes
        // over older entries.
        c->max_b_frames = 0;
        // Puts the parameter sets into extradata instead of the stream; the loop below takes them
        // from there.
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        c->profile = FF_PROFILE_H264_MAIN;
        av_opt_set(c->priv_data, "profile", "main", 0);
        av_opt_set(c->priv_data, "preset", "veryfast", 0);
        // Turns off lookahead and frame delay, so that a packet need not wait for later pictures.
        av_opt_set(c->priv_data, "tune", "zerolatency", 0);
        av_opt_set(c->priv_data, "forced-idr", "1", 0);
        if (avcodec_open2(c, encoder, nullptr) < 0) return nullptr;
        for (const auto& [unit, length] : nalUnits(c->extradata, std::size_t(std::max(0, c->extradata_size)))) {
            // The low five bits of the first byte are the unit type: 0x67 gives 7, an SPS, and
            // 0x68 gives 8, a PPS.
            const int type = unit[0] & 0x1F;
            if (type == 7 || type == 8) session->parameterSets.emplace_back(unit, unit + length);
        }
        session->scaler = sws_getContext(int(source.width), int(source.height), AV_PIX_FMT_NV12, c->width, c->height,
                                         AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        session->picture = av_frame_alloc();
        session->packet = av_packet_alloc();
        if (!session->scaler || !session->picture || !session->packet) return nullptr;
        session->picture->format = c->pix_fmt;
        session->picture->width = c->width;
        session->picture->height = c->height;
        if (av_frame_get_buffer(session->picture, 0) < 0) return nullptr;
        return session;
    }
};

}  // namespace transport_detail

PreviewEncoder::PreviewEncoder(PreviewQuality quality, Output output, std::function<double()> clock)
    : quality_(quality), output_(std::move(output)), clock_(clock ? std::move(clock) : std::function<double()>(LinkClock::now)) {}

PreviewEncoder::~PreviewEncoder() = default;

void PreviewEncoder::setQuality(PreviewQuality quality) {
    // Setting the same quality again keeps the session and costs no keyframe.
    if (quality == quality_) return;
    quality_ = quality;
    invalidate();
}

// Pending entries go without an output call, as their packets can no longer arrive once the
// session is gone.
void PreviewEncoder::invalidate() {
    session_.reset();
    pending_.clear();
    needsKeyframe_ = true;
}

void PreviewEncoder::encode(const PreviewPicture& picture, double presentationTime, int rotation, int frameRate) {
    const CameraResolution source{picture.width, picture.height};
    // Scaler and codec are set up for one size and rate, so a change in either needs a new
    // session.
    if (!sourceSize_ || *sourceSize_ != source || frameRate != frameRate_) {
        invalidate();
        sourceSize_ = source;
        frameRate_ = frameRate;
    }
    if (!session_) session_ = transport_detail::PreviewSession::make(source, quality_, frameRate_);
    // The encoder may still refer to the buffer of the picture before; making the frame writable
    // gives it a new buffer in that case.
    if (!session_ || !picture.luma || !picture.chroma || av_frame_make_writable(session_->picture) < 0) {
        output_(std::nullopt);
        return;
    }
    const std::uint8_t* planes[2] = {picture.luma, picture.chroma};
    const int strides[2] = {picture.lumaStride, picture.chromaStride};
    sws_scale(session_->scaler, planes, strides, 0, picture.height, session_->picture->data,
              session_->picture->linesize);
    AVFrame* frame = session_->picture;
    // A running index, not a time. It goes on rising across sessions.
    frame->pts = nextIndex_++;
    frame->pict_type = needsKeyframe_ ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    needsKeyframe_ = false;
    // Noted before sending, so that deliver() finds it; a failed send takes it out again.
    pending_.push_back({frame->pts, presentationTime, rotation});
    if (avcodec_send_frame(session_->codec, frame) < 0) {
        pending_.pop_back();
        output_(std::nullopt);
        return;
    }
    deliver();
}

// Hands out the packets that are ready and leaves the session open, so encode() may follow.
void PreviewEncoder::finish() {
    if (session_) deliver();
}

void PreviewEncoder::deliver() {
    AVPacket* compressed = session_->packet;
    // Any result but 0 ends the loop, including the usual one that asks for another picture.
    while (avcodec_receive_packet(session_->codec, compressed) == 0) {
        // Pictures before this one that gave no packet.
        while (!pending_.empty() && pending_.front().index < compressed->pts) {
            pending_.pop_front();
            output_(std::nullopt);
        }
        // With 4, 5 and 6 pending, a packet for 6 gives two empty outputs above and then matches
        // here. A packet without an entry is dropped.
        if (pending_.empty() || pending_.front().index != compressed->pts) {
            av_packet_unref(compressed);
            continue;
        }
        const Pending frame = pending_.front();
        pending_.pop_front();
        PreviewPacket packet;
        packet.codec = PreviewPacket::Codec::h264;
        packet.isKeyframe = (compressed->flags & AV_PKT_FLAG_KEY) != 0;
        packet.rotation = frame.rotation;
        packet.width = session_->codec->width;
        packet.height = session_->codec->height;
        packet.presentationTime = frame.presentationTime;
        packet.sentAt = clock_();
        // Each keyframe carries the parameter sets, so a decoder can join there.
        if (packet.isKeyframe) packet.parameterSets = session_->parameterSets;
        for (const auto& [unit, length] : transport_detail::nalUnits(compressed->data, std::size_t(compressed->size))) {
            // The length goes in front as four bytes, highest first, in place of the start code:
            // 300 gives 00 00 01 2C.
            for (int shift = 24; shift >= 0; shift -= 8) packet.payload.push_back(std::uint8_t(length >> shift));
            packet.payload.insert(packet.payload.end(), unit, unit + length);
        }
        av_packet_unref(compressed);
        output_(std::move(packet));
    }
}

}  // namespace quillaro
