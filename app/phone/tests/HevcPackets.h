/*
 * Encodes one still picture of four coloured quarters again and again and repacks the encoder's
 * output as preview packets. Each encoded picture is split at its start codes; parameter sets go
 * into their own list and the other units into the payload. The result is empty when libx265 is
 * absent or does not open, so a caller has to check for that before using the packets.
 */
#pragma once

// HEVC preview packets made with libx265, as a phone whose preview is HEVC sends them: the
// keyframe's VPS, SPS and PPS as bare parameter sets, every picture's NAL units behind 4-byte
// lengths.

#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include "quillaro/link/PreviewPacket.h"

namespace quillaro::test {

// The NAL units of an Annex B stream, start codes removed.
inline std::vector<Bytes> nalUnits(const std::uint8_t* data, int size) {
    std::vector<Bytes> units;
    int start = -1;
    for (int i = 0; i + 3 <= size; ++i) {
        const bool three = data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1;
        if (!three) continue;
        if (start >= 0) {
            // The zeros before a start code belong to no unit: in 0 0 1 A 0 0 0 1 B the second
            // match is at index 5, and the end moves back to 4, leaving just A.
            int end = i;
            while (end > start && data[end - 1] == 0) --end;
            units.emplace_back(data + start, data + end);
        }
        start = i + 3;
        // With the loop's own step this lands on the first byte after the start code.
        i += 2;
    }
    // The last unit has no start code behind it and runs to the end of the data.
    if (start >= 0 && start < size) units.emplace_back(data + start, data + size);
    return units;
}

inline std::vector<PreviewPacket> hevcQuarterPackets(int count, int width = 640, int height = 360) {
    std::vector<PreviewPacket> packets;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx265");
    if (!codec) return packets;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = {1, 30};
    context->framerate = {30, 1};
    context->gop_size = 30;
    // Without B-frames the packets come out in display order, so presentation times only rise.
    context->max_b_frames = 0;
    av_opt_set(context->priv_data, "preset", "ultrafast", 0);
    av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    av_opt_set(context->priv_data, "x265-params", "log-level=none:repeat-headers=1", 0);
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return packets;
    }
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    // Indexed by row, column and plane (Y, U, V). At height 360, rows 0 to 179 give y * 2 / height
    // = 0 and the rest 1.
    const std::uint8_t colours[2][2][3] = {{{81, 90, 240}, {145, 54, 34}}, {{41, 240, 110}, {210, 16, 146}}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) frame->data[0][y * frame->linesize[0] + x] = colours[y * 2 / height][x * 2 / width][0];
    // The chroma planes of YUV420P have half the width and height, hence the factor 4: rows 0 to
    // 89 of 180 are the upper half.
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = colours[y * 4 / height][x * 4 / width][1];
            frame->data[2][y * frame->linesize[2] + x] = colours[y * 4 / height][x * 4 / width][2];
        }
    AVPacket* packet = av_packet_alloc();
    const auto drain = [&] {
        while (avcodec_receive_packet(context, packet) == 0) {
            PreviewPacket p;
            p.codec = PreviewPacket::Codec::hevc;
            p.isKeyframe = packet->flags & AV_PKT_FLAG_KEY;
            p.width = width;
            p.height = height;
            p.presentationTime = double(packet->pts) / 30.0;
            for (Bytes& unit : nalUnits(packet->data, packet->size)) {
                // The type is the six bits after the first: a first byte of 0x42 gives 33, an SPS.
                // VPS, SPS and PPS are 32 to 34.
                const int type = (unit[0] >> 1) & 0x3F;
                if (type >= 32 && type <= 34) {
                    p.parameterSets.push_back(std::move(unit));
                } else {
                    const auto n = std::uint32_t(unit.size());
                    // Big-endian: a unit of 300 bytes gets the length 0 0 1 44.
                    const std::uint8_t length[4] = {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8),
                                                    std::uint8_t(n)};
                    p.payload.insert(p.payload.end(), length, length + 4);
                    p.payload.insert(p.payload.end(), unit.begin(), unit.end());
                }
            }
            if (!p.isKeyframe) p.parameterSets.clear();
            packets.push_back(std::move(p));
            av_packet_unref(packet);
        }
    };
    for (int i = 0; i < count; ++i) {
        frame->pts = i;
        avcodec_send_frame(context, frame);
        drain();
    }
    // A null frame tells the encoder that no more pictures come, so the last drain gets what it
    // still holds.
    avcodec_send_frame(context, nullptr);
    drain();
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return packets;
}

}  // namespace quillaro::test
