/*
 * Opening a file takes two steps: open() yields a demuxer context whose streams are known, and
 * decoder() then builds an opened codec context for one of those streams. Each raw pointer goes
 * into its owning handle as soon as it exists, so a throw halfway through releases what was
 * already acquired.
 */
#pragma once

// Owning handles for FFmpeg's objects and its error texts, shared by the take reader and writer.

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include "quillaro/link-transport/SilencedComposition.h"

namespace quillaro::media {

inline std::string describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct InputCloser {
    // FFmpeg wants the address so that it can null the pointer; here that clears only the local
    // copy.
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ResamplerFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoFree {
    // Unlike the other free functions, this one takes the pointer itself.
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Resampler = std::unique_ptr<SwrContext, ResamplerFree>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoFree>;

inline Packet packet() { return Packet(av_packet_alloc()); }
inline Frame frame() { return Frame(av_frame_alloc()); }

// Opens a file with its stream information read; throws MediaError.
inline Input open(const std::string& path) {
    AVFormatContext* raw = nullptr;
    // On failure FFmpeg frees the context itself and leaves raw null, so nothing needs closing
    // before the throw.
    if (const int code = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); code < 0)
        throw MediaError("Could not open \"" + path + "\": " + describe(code) + ".");
    Input input(raw);
    // Reads some packets to fill in parameters the file header may lack; decoder() depends on
    // them.
    if (const int code = avformat_find_stream_info(input.get(), nullptr); code < 0)
        throw MediaError("Could not read the tracks of \"" + path + "\": " + describe(code) + ".");
    return input;
}

// A decoder for one stream of an open file; throws MediaError.
inline Codec decoder(const AVStream* stream, const std::string& path) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) throw MediaError("No decoder for the sound of \"" + path + "\".");
    Codec context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        throw MediaError("Could not set up the decoder for \"" + path + "\".");
    // The unit of the packet timestamps, which the decoder needs when it has to shift them, as
    // after dropping priming samples.
    context->pkt_timebase = stream->time_base;
    if (const int code = avcodec_open2(context.get(), codec, nullptr); code < 0)
        throw MediaError("Could not open the decoder for \"" + path + "\": " + describe(code) + ".");
    return context;
}

}  // namespace quillaro::media
