/*
 * Feeds frames to encoders and muxes their packets into one file through a queue. encode() puts
 * packets at the back of held_, release() writes the old ones from the front, and end() trims what
 * is still queued before writing the rest and the trailer. Streams are added first, then begin()
 * writes the header, which must precede any packet. Packet times stay in the encoder's time base
 * until write(). fail() turns an FFmpeg error code into a MovieFileError.
 */
#include "MovieFileOutput.h"

#include <cmath>

namespace quillaro {

MovieFileOutput::MovieFileOutput(const std::filesystem::path& file, const char* container,
                                 double holdBackSeconds)
    : file_(file), holdBack_(holdBackSeconds) {
    AVFormatContext* raw = nullptr;
    int code = avformat_alloc_output_context2(&raw, nullptr, container, file.c_str());
    if (code < 0 || !raw) fail("The movie could not be started", code);
    output_.reset(raw);
    code = avio_open(&output_->pb, file.c_str(), AVIO_FLAG_WRITE);
    if (code < 0) fail("The movie file could not be created", code);
}

int MovieFileOutput::addStream(AVCodecContext* encoder) {
    AVStream* stream = avformat_new_stream(output_.get(), nullptr);
    if (!stream) fail("The movie could not be started", AVERROR(ENOMEM));
    const int code = avcodec_parameters_from_context(stream->codecpar, encoder);
    if (code < 0) fail("The movie could not be started", code);
    stream->time_base = encoder->time_base;
    std::int64_t duration = 1;
    // One frame at the encoder's rate, for packets that come without a duration: 30 frames a
    // second in a 1/600 time base gives 20.
    if (encoder->codec_type == AVMEDIA_TYPE_VIDEO && encoder->framerate.num > 0)
        duration = av_rescale_q(1, av_inv_q(encoder->framerate), encoder->time_base);
    else if (encoder->codec_type == AVMEDIA_TYPE_AUDIO)
        duration = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    streams_.push_back({encoder, stream, std::max<std::int64_t>(duration, 1)});
    return stream->index;
}

void MovieFileOutput::begin() {
    const int code = avformat_write_header(output_.get(), nullptr);
    if (code < 0) fail("The movie could not be started", code);
}

void MovieFileOutput::encode(int index, AVFrame* frame) {
    Stream& s = streams_.at(index);
    int code = avcodec_send_frame(s.encoder, frame);
    if (code < 0 && code != AVERROR_EOF) fail("The recording could not be encoded", code);
    // A frame may yield no packet or several, so this reads until the encoder wants more input or
    // is flushed to its end.
    for (;;) {
        code = avcodec_receive_packet(s.encoder, scratch_.get());
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return;
        if (code < 0) fail("The recording could not be encoded", code);
        ffmpeg::Packet packet = ffmpeg::makePacket();
        av_packet_move_ref(packet.get(), scratch_.get());
        packet->stream_index = index;
        if (packet->duration <= 0) packet->duration = s.defaultDuration;
        const double seconds = packet->pts * av_q2d(s.encoder->time_base);
        held_.push_back({std::move(packet), seconds});
    }
}

void MovieFileOutput::release(double seconds) {
    // Stops at the first packet too recent to go: with 2 seconds held back, release(10) writes up
    // to the first packet at 8 or later.
    while (!held_.empty() && held_.front().seconds < seconds - holdBack_) {
        write(held_.front());
        held_.pop_front();
    }
}

void MovieFileOutput::end(std::optional<double> end) {
    if (end) {
        // Packets still inside an encoder are not collected here, so flush each with encode()
        // beforehand.
        std::erase_if(held_, [&](const Held& h) { return h.seconds >= *end; });
        // The last picture lasts until the end; encoders stamp in decode order, and these
        // pictures carry no reordering, so the last held packet of a stream is its last picture.
        for (std::size_t i = 0; i < streams_.size(); ++i) {
            if (streams_[i].encoder->codec_type != AVMEDIA_TYPE_VIDEO) continue;
            for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
                if (it->packet->stream_index != int(i)) continue;
                const double tb = av_q2d(streams_[i].encoder->time_base);
                // With the end at 10 s, a last picture at 9.9 s and a 1/600 time base this is 60
                // ticks.
                const auto last = std::int64_t(std::llround((*end - it->seconds) / tb));
                if (last > 0) it->packet->duration = last;
                break;
            }
        }
    }
    for (Held& h : held_) write(h);
    held_.clear();
    const int code = av_write_trailer(output_.get());
    if (code < 0) fail("The recording could not be saved", code);
    close();
}

void MovieFileOutput::close() {
    if (output_ && output_->pb) avio_closep(&output_->pb);
}

void MovieFileOutput::write(Held& held) {
    AVPacket* packet = held.packet.get();
    const Stream& s = streams_.at(packet->stream_index);
    // avformat_write_header may change the stream's time base, so the stream's current one is read
    // here.
    av_packet_rescale_ts(packet, s.encoder->time_base, s.stream->time_base);
    const int code = av_interleaved_write_frame(output_.get(), packet);
    if (code < 0) fail("The recording could not be written", code);
}

void MovieFileOutput::fail(const char* what, int code) const {
    throw MovieFileError(std::string(what) + ": " + ffmpeg::errorText(code) + ".");
}

}  // namespace quillaro
