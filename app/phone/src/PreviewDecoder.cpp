/*
 * Decodes the live preview on a thread of its own and keeps only the newest picture. decode()
 * queues samples, run() takes them out one by one, and decodeOne() feeds libavcodec, converts the
 * frames and announces the picture, which takePicture() then removes. The mutex guards the queue,
 * the flags, the generation and the picture; the codec needs none, since only the decoding thread
 * uses it until that thread is joined. Decoding starts at a keyframe and returns to waiting for
 * one after a flush or an error.
 */
#include "PreviewDecoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace quillaro::phone_detail {

// The FFmpeg state for one format. Packet and frame are allocated once and reused for each sample,
// so both must be unreferenced after use.
struct PreviewDecoder::Codec {
    std::shared_ptr<const PreviewFormat> format;
    AVCodecContext* context = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    bool needsKeyframe = true;

    ~Codec() {
        avcodec_free_context(&context);
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(scaler);
    }

    // A decoder for the sample's format, opened anew when the format changed.
    bool open(const std::shared_ptr<const PreviewFormat>& wanted) {
        // Compares the pointers, not the contents: a new format object opens a new decoder even
        // when its record is the same.
        if (context && format == wanted) return true;
        avcodec_free_context(&context);
        format = wanted;
        // A fresh decoder has no earlier pictures to refer to, so it cannot start in the middle of
        // a group.
        needsKeyframe = true;
        const AVCodec* decoder =
            avcodec_find_decoder(wanted->codec == PreviewPacket::Codec::hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
        if (!decoder) return false;
        context = avcodec_alloc_context3(decoder);
        if (!context) return false;
        const auto& record = wanted->configuration;
        // Allocated with FFmpeg's own allocator because the context frees it. The zeroed padding
        // is there since bitstream readers may read beyond the end; extradata_size counts the
        // record alone.
        context->extradata = static_cast<std::uint8_t*>(av_mallocz(record.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!context->extradata) return false;
        std::memcpy(context->extradata, record.data(), record.size());
        context->extradata_size = static_cast<int>(record.size());
        context->flags |= AV_CODEC_FLAG_LOW_DELAY;
        // Frame threads would hold pictures back; slices cost no delay.
        context->thread_type = FF_THREAD_SLICE;
        context->thread_count = 2;
        if (avcodec_open2(context, decoder, nullptr) < 0) {
            // Freed so that the test at the top does not take an unopened context for a ready one;
            // the next sample tries again.
            avcodec_free_context(&context);
            return false;
        }
        return true;
    }

    void flush() {
        if (context) avcodec_flush_buffers(context);
        needsKeyframe = true;
    }

    QImage picture() {
        const int width = frame->width, height = frame->height;
        if (width <= 0 || height <= 0) return {};
        // Returns the same scaler while size and pixel format stay, and replaces it when either
        // changes, as after a turn of the phone.
        scaler = sws_getCachedContext(scaler, width, height, AVPixelFormat(frame->format), width, height,
                                      AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return {};
        // Both RGB32 formats are 32-bit values in the machine's byte order, so the scaler can
        // write straight into the image; the stride comes from the image itself.
        QImage image(width, height, QImage::Format_RGB32);
        std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
        int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, height, planes, strides);
        return image;
    }
};

// The thread starts here and uses the other members at once, which works because thread_ is
// declared last and so is initialised last.
PreviewDecoder::PreviewDecoder(std::function<void()> pictureReady)
    : pictureReady_(std::move(pictureReady)), thread_([this] { run(); }) {}

// Samples still waiting are dropped, but one being decoded is completed first, so pictureReady may
// still be called while this waits in join().
PreviewDecoder::~PreviewDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void PreviewDecoder::decode(PreviewSample sample) {
    {
        std::lock_guard lock(mutex_);
        // With four samples waiting, a fifth empties the queue and stands there alone; unless it
        // is a keyframe, decodeOne() skips it after the flush.
        if (waiting_.size() >= backlog) {
            // Behind the phone: start again from its next keyframe rather than show old pictures.
            waiting_.clear();
            flush_ = true;
        }
        waiting_.push_back(std::move(sample));
    }
    wake_.notify_one();
}

void PreviewDecoder::clear() {
    std::lock_guard lock(mutex_);
    waiting_.clear();
    flush_ = true;
    // A sample taken out at generation 3 finds 4 when its picture is ready, and the picture is
    // thrown away.
    ++generation_;
    newest_ = QImage();
}

QImage PreviewDecoder::takePicture() {
    std::lock_guard lock(mutex_);
    return std::exchange(newest_, QImage());
}

void PreviewDecoder::run() {
    for (;;) {
        PreviewSample sample;
        std::uint64_t generation = 0;
        bool flush = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            sample = std::move(waiting_.front());
            waiting_.pop_front();
            generation = generation_;
            // Taken under the same lock as the sample, so a clear() cannot slip between the two.
            flush = std::exchange(flush_, false);
        }
        // Done outside the lock, so decode() and takePicture() do not wait for the codec.
        if (flush && codec_) codec_->flush();
        decodeOne(sample, generation);
    }
}

void PreviewDecoder::decodeOne(const PreviewSample& sample, std::uint64_t generation) {
    // Made for the first picture: FFmpeg is opened when a phone first sends one, not at start.
    if (!codec_) codec_ = std::make_unique<Codec>();
    Codec& codec = *codec_;
    if (!sample.format || !codec.open(sample.format)) return;
    // Samples between a flush and the next keyframe refer to pictures the decoder no longer has.
    if (codec.needsKeyframe && !sample.isKeyframe) return;
    if (av_new_packet(codec.packet, static_cast<int>(sample.data.size())) < 0) return;
    std::memcpy(codec.packet->data, sample.data.data(), sample.data.size());
    codec.packet->pts = sample.presentationTime;
    if (sample.isKeyframe) codec.packet->flags |= AV_PKT_FLAG_KEY;
    const int sent = avcodec_send_packet(codec.context, codec.packet);
    // The decoder keeps its own reference to what it needs; this one is released on failure too,
    // before the packet is reused.
    av_packet_unref(codec.packet);
    if (sent < 0) {
        codec.flush();
        return;
    }
    codec.needsKeyframe = false;
    QImage image;
    // One sample may yield no picture or several. The loop runs until the decoder asks for more
    // input, and only the last intact picture is kept.
    for (;;) {
        const int received = avcodec_receive_frame(codec.context, codec.frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
        if (received < 0) {
            codec.flush();
            return;
        }
        if (!(codec.frame->flags & AV_FRAME_FLAG_CORRUPT)) image = codec.picture();
        av_frame_unref(codec.frame);
    }
    if (image.isNull()) return;
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) return;  // cleared meanwhile
        newest_ = std::move(image);
    }
    // Called after the lock is released, so the callback may call takePicture() directly without a
    // deadlock.
    pictureReady_();
}

}  // namespace quillaro::phone_detail
