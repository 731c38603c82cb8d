#include "quillaro/engine/Ffmpeg.h"

namespace quillaro::ffmpeg {

std::optional<Frame> firstFrame(AVFormatContext& input, int stream, AVCodecContext& decoder) {
    auto packet = makePacket();
    auto frame = makeFrame();
    if (!packet || !frame) return std::nullopt;
    constexpr int packetLimit = 240;
    int sent = 0;
    bool drained = false;
    while (sent < packetLimit && av_read_frame(&input, packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            ++sent;
            const int given = avcodec_send_packet(&decoder, packet.get());
            av_packet_unref(packet.get());
            if (given < 0 && given != AVERROR(EAGAIN)) return std::nullopt;
            if (avcodec_receive_frame(&decoder, frame.get()) == 0) return frame;
            // A stream with B-frames is held back for reordering, but nothing comes before its
            // first picture: drained after one packet, the decoder hands it over at once.
            if (!drained) {
                drained = true;
                avcodec_send_packet(&decoder, nullptr);
                if (avcodec_receive_frame(&decoder, frame.get()) == 0) return frame;
                avcodec_flush_buffers(&decoder);
            }
        } else {
            av_packet_unref(packet.get());
        }
    }
    avcodec_send_packet(&decoder, nullptr);
    if (avcodec_receive_frame(&decoder, frame.get()) == 0) return frame;
    return std::nullopt;
}

}  // namespace quillaro::ffmpeg
