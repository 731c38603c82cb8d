// The FFmpeg functions the program calls, defined here under their own names: each finds the real
// function in the libraries on its first call and hands the call on.
#include "quillaro/ffmpeg/FfmpegLibraries.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// The real function of that name, looked up once.
#define QUILLARO_FFMPEG(name)                                                                            \
    ([] {                                                                                                \
        static const auto real = reinterpret_cast<decltype(&::name)>(quillaro::ffmpeg::function(#name)); \
        return real;                                                                                     \
    }())

// The macro's lambda holds a static pointer, so the lookup happens on the first call through here
// and later calls reuse it. If the lookup throws, FfmpegMissing reaches the caller and the static
// stays unset, so the next call tries again.
AVAudioFifo* av_audio_fifo_alloc(enum AVSampleFormat sample_fmt, int channels, int nb_samples) {
    return QUILLARO_FFMPEG(av_audio_fifo_alloc)(sample_fmt, channels, nb_samples);
}
// Returning a void expression is legal C++, which lets the void functions keep the same shape as
// the rest. A first call to a releasing function also opens the libraries.
void av_audio_fifo_free(AVAudioFifo* af) {
    return QUILLARO_FFMPEG(av_audio_fifo_free)(af);
}
// The parameters must agree with FFmpeg's header. Its declaration gives this definition C linkage,
// though it stands outside the extern "C" block, and supplies the type the looked-up pointer is
// cast to.
int av_audio_fifo_read(AVAudioFifo* af, void** data, int nb_samples) {
    return QUILLARO_FFMPEG(av_audio_fifo_read)(af, data, nb_samples);
}
int av_audio_fifo_size(AVAudioFifo* af) {
    return QUILLARO_FFMPEG(av_audio_fifo_size)(af);
}
int av_audio_fifo_write(AVAudioFifo* af, void** data, int nb_samples) {
    return QUILLARO_FFMPEG(av_audio_fifo_write)(af, data, nb_samples);
}
// The callback and its opaque pointer are kept by the buffer and used when the last reference
// goes, possibly long after this returns, so both must stay valid until then.
AVBufferRef* av_buffer_create(uint8_t* data, size_t size, void (*free)(void* opaque, uint8_t* data), void* opaque,
                              int flags) {
    return QUILLARO_FFMPEG(av_buffer_create)(data, size, free, opaque, flags);
}
// The copy may own memory of its own, to be released with av_channel_layout_uninit.
int av_channel_layout_copy(AVChannelLayout* dst, const AVChannelLayout* src) {
    return QUILLARO_FFMPEG(av_channel_layout_copy)(dst, src);
}
void av_channel_layout_default(AVChannelLayout* ch_layout, int nb_channels) {
    return QUILLARO_FFMPEG(av_channel_layout_default)(ch_layout, nb_channels);
}
void av_channel_layout_uninit(AVChannelLayout* channel_layout) {
    return QUILLARO_FFMPEG(av_channel_layout_uninit)(channel_layout);
}
// Compares across time bases without converting first: 90000 at 1/90000 and 1000 at 1/1000 are
// both one second, so the result is 0.
int av_compare_ts(int64_t ts_a, AVRational tb_a, int64_t ts_b, AVRational tb_b) {
    return QUILLARO_FFMPEG(av_compare_ts)(ts_a, tb_a, ts_b, tb_b);
}
// The entry returned belongs to the dictionary and must not be freed. Passing it back as prev
// continues the search after it.
AVDictionaryEntry* av_dict_get(const AVDictionary* m, const char* key, const AVDictionaryEntry* prev, int flags) {
    return QUILLARO_FFMPEG(av_dict_get)(m, key, prev, flags);
}
// The 9 is not enforced, as an array parameter is a plain pointer; the caller must supply all nine
// values.
double av_display_rotation_get(const int32_t matrix[9]) {
    return QUILLARO_FFMPEG(av_display_rotation_get)(matrix);
}
int av_find_best_stream(AVFormatContext* ic, enum AVMediaType type, int wanted_stream_nb, int related_stream,
                        const AVCodec** decoder_ret, int flags) {
    return QUILLARO_FFMPEG(av_find_best_stream)(ic, type, wanted_stream_nb, related_stream, decoder_ret, flags);
}
// Two failures look different here: lack of memory comes back as null, while libraries that can't
// be loaded throw.
AVFrame* av_frame_alloc(void) {
    return QUILLARO_FFMPEG(av_frame_alloc)();
}
// Takes the address of the caller's pointer so that it can be set to null.
void av_frame_free(AVFrame** frame) {
    return QUILLARO_FFMPEG(av_frame_free)(frame);
}
int av_frame_get_buffer(AVFrame* frame, int align) {
    return QUILLARO_FFMPEG(av_frame_get_buffer)(frame, align);
}
// May move the frame to a new buffer, so data pointers read from it earlier must be fetched again.
int av_frame_make_writable(AVFrame* frame) {
    return QUILLARO_FFMPEG(av_frame_make_writable)(frame);
}
// Drops the contents but keeps the frame itself for reuse, unlike av_frame_free.
void av_frame_unref(AVFrame* frame) {
    return QUILLARO_FFMPEG(av_frame_unref)(frame);
}
// Takes over the packet's reference and leaves the packet blank, whereas av_write_frame leaves it
// with the caller.
int av_interleaved_write_frame(AVFormatContext* s, AVPacket* pkt) {
    return QUILLARO_FFMPEG(av_interleaved_write_frame)(s, pkt);
}
void av_log_set_level(int level) {
    return QUILLARO_FFMPEG(av_log_set_level)(level);
}
// Memory from here must go back through FFmpeg's own allocator, not through delete.
void* av_mallocz(size_t size) {
    return QUILLARO_FFMPEG(av_mallocz)(size);
}
int av_new_packet(AVPacket* pkt, int size) {
    return QUILLARO_FFMPEG(av_new_packet)(pkt, size);
}
// The void pointer hides a rule the compiler can't check: the object must be one of FFmpeg's
// option-bearing structs, which start with a class pointer.
int av_opt_set(void* obj, const char* name, const char* val, int search_flags) {
    return QUILLARO_FFMPEG(av_opt_set)(obj, name, val, search_flags);
}
int av_opt_set_int(void* obj, const char* name, int64_t val, int search_flags) {
    return QUILLARO_FFMPEG(av_opt_set_int)(obj, name, val, search_flags);
}
AVPacket* av_packet_alloc(void) {
    return QUILLARO_FFMPEG(av_packet_alloc)();
}
void av_packet_free(AVPacket** pkt) {
    return QUILLARO_FFMPEG(av_packet_free)(pkt);
}
// The source is left blank. The target's old contents are overwritten without being released, so
// it must be blank beforehand.
void av_packet_move_ref(AVPacket* dst, AVPacket* src) {
    return QUILLARO_FFMPEG(av_packet_move_ref)(dst, src);
}
// Converts the packet's times and duration together: a timestamp of 1000 at 1/1000 becomes 90000
// at 1/90000.
void av_packet_rescale_ts(AVPacket* pkt, AVRational tb_src, AVRational tb_dst) {
    return QUILLARO_FFMPEG(av_packet_rescale_ts)(pkt, tb_src, tb_dst);
}
void av_packet_unref(AVPacket* pkt) {
    return QUILLARO_FFMPEG(av_packet_unref)(pkt);
}
// A negative result covers the end of the file as well as real errors, so callers must tell them
// apart. A packet that was read has to be unreferenced after use.
int av_read_frame(AVFormatContext* s, AVPacket* pkt) {
    return QUILLARO_FFMPEG(av_read_frame)(s, pkt);
}
// Computes a * b / c without overflow in the product, rounding to the nearest: 7, 1, 2 gives 4.
int64_t av_rescale(int64_t a, int64_t b, int64_t c) {
    return QUILLARO_FFMPEG(av_rescale)(a, b, c);
}
// For example, 48000 at 1/48000 becomes 1000 at 1/1000.
int64_t av_rescale_q(int64_t a, AVRational bq, AVRational cq) {
    return QUILLARO_FFMPEG(av_rescale_q)(a, bq, cq);
}
// Moves the demuxer alone. Decoders still hold data from the old position until
// avcodec_flush_buffers is called.
int av_seek_frame(AVFormatContext* s, int stream_index, int64_t timestamp, int flags) {
    return QUILLARO_FFMPEG(av_seek_frame)(s, stream_index, timestamp, flags);
}
uint8_t* av_stream_get_side_data(const AVStream* stream, enum AVPacketSideDataType type, size_t* size) {
    return QUILLARO_FFMPEG(av_stream_get_side_data)(stream, type, size);
}
// The block returned belongs to the stream; the caller fills it in but does not free it.
uint8_t* av_stream_new_side_data(AVStream* stream, enum AVPacketSideDataType type, size_t size) {
    return QUILLARO_FFMPEG(av_stream_new_side_data)(stream, type, size);
}
int av_strerror(int errnum, char* errbuf, size_t errbuf_size) {
    return QUILLARO_FFMPEG(av_strerror)(errnum, errbuf, errbuf_size);
}
int av_write_frame(AVFormatContext* s, AVPacket* pkt) {
    return QUILLARO_FFMPEG(av_write_frame)(s, pkt);
}
int av_write_trailer(AVFormatContext* s) {
    return QUILLARO_FFMPEG(av_write_trailer)(s);
}
AVCodecContext* avcodec_alloc_context3(const AVCodec* codec) {
    return QUILLARO_FFMPEG(avcodec_alloc_context3)(codec);
}
// Codec descriptions are static data inside the libraries: null means not found, and there is
// nothing to free.
const AVCodec* avcodec_find_decoder(enum AVCodecID id) {
    return QUILLARO_FFMPEG(avcodec_find_decoder)(id);
}
const AVCodec* avcodec_find_encoder(enum AVCodecID id) {
    return QUILLARO_FFMPEG(avcodec_find_encoder)(id);
}
const AVCodec* avcodec_find_encoder_by_name(const char* name) {
    return QUILLARO_FFMPEG(avcodec_find_encoder_by_name)(name);
}
void avcodec_flush_buffers(AVCodecContext* avctx) {
    return QUILLARO_FFMPEG(avcodec_flush_buffers)(avctx);
}
void avcodec_free_context(AVCodecContext** avctx) {
    return QUILLARO_FFMPEG(avcodec_free_context)(avctx);
}
// Options that were used are removed from the dictionary. What remains was not recognised and is
// still the caller's to free.
int avcodec_open2(AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options) {
    return QUILLARO_FFMPEG(avcodec_open2)(avctx, codec, options);
}
int avcodec_parameters_copy(AVCodecParameters* dst, const AVCodecParameters* src) {
    return QUILLARO_FFMPEG(avcodec_parameters_copy)(dst, src);
}
int avcodec_parameters_from_context(AVCodecParameters* par, const AVCodecContext* codec) {
    return QUILLARO_FFMPEG(avcodec_parameters_from_context)(par, codec);
}
int avcodec_parameters_to_context(AVCodecContext* codec, const AVCodecParameters* par) {
    return QUILLARO_FFMPEG(avcodec_parameters_to_context)(codec, par);
}
// AVERROR(EAGAIN) asks for more input through avcodec_send_packet and is not a failure.
int avcodec_receive_frame(AVCodecContext* avctx, AVFrame* frame) {
    return QUILLARO_FFMPEG(avcodec_receive_frame)(avctx, frame);
}
int avcodec_receive_packet(AVCodecContext* avctx, AVPacket* avpkt) {
    return QUILLARO_FFMPEG(avcodec_receive_packet)(avctx, avpkt);
}
// A null frame starts the drain, after which the remaining packets come from
// avcodec_receive_packet.
int avcodec_send_frame(AVCodecContext* avctx, const AVFrame* frame) {
    return QUILLARO_FFMPEG(avcodec_send_frame)(avctx, frame);
}
int avcodec_send_packet(AVCodecContext* avctx, const AVPacket* avpkt) {
    return QUILLARO_FFMPEG(avcodec_send_packet)(avctx, avpkt);
}
int avformat_alloc_output_context2(AVFormatContext** ctx, const AVOutputFormat* oformat, const char* format_name,
                                   const char* filename) {
    return QUILLARO_FFMPEG(avformat_alloc_output_context2)(ctx, oformat, format_name, filename);
}
void avformat_close_input(AVFormatContext** s) {
    return QUILLARO_FFMPEG(avformat_close_input)(s);
}
int avformat_find_stream_info(AVFormatContext* ic, AVDictionary** options) {
    return QUILLARO_FFMPEG(avformat_find_stream_info)(ic, options);
}
// Takes the pointer by value, so the caller's copy is left dangling, unlike with
// avformat_close_input. It does not close the output file, which avio_closep does.
void avformat_free_context(AVFormatContext* s) {
    return QUILLARO_FFMPEG(avformat_free_context)(s);
}
// The stream is owned by the context and goes away with it.
AVStream* avformat_new_stream(AVFormatContext* s, const AVCodec* c) {
    return QUILLARO_FFMPEG(avformat_new_stream)(s, c);
}
int avformat_open_input(AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options) {
    return QUILLARO_FFMPEG(avformat_open_input)(ps, url, fmt, options);
}
int avformat_write_header(AVFormatContext* s, AVDictionary** options) {
    return QUILLARO_FFMPEG(avformat_write_header)(s, options);
}
int avio_closep(AVIOContext** s) {
    return QUILLARO_FFMPEG(avio_closep)(s);
}
int avio_open(AVIOContext** s, const char* url, int flags) {
    return QUILLARO_FFMPEG(avio_open)(s, url, flags);
}
// Output settings come before input settings, and both groups have the same types, so swapping
// them would compile and convert the wrong way round.
int swr_alloc_set_opts2(struct SwrContext** ps, AVChannelLayout* out_ch_layout, enum AVSampleFormat out_sample_fmt,
                        int out_sample_rate, AVChannelLayout* in_ch_layout, enum AVSampleFormat in_sample_fmt,
                        int in_sample_rate, int log_offset, void* log_ctx) {
    return QUILLARO_FFMPEG(swr_alloc_set_opts2)(ps, out_ch_layout, out_sample_fmt, out_sample_rate, in_ch_layout,
                                                in_sample_fmt, in_sample_rate, log_offset, log_ctx);
}
// Counts are in samples per channel, not bytes. Null input with a count of 0 flushes what the
// resampler still holds.
int swr_convert(struct SwrContext* s, uint8_t** out, int out_count, const uint8_t** in, int in_count) {
    return QUILLARO_FFMPEG(swr_convert)(s, out, out_count, in, in_count);
}
void swr_free(struct SwrContext** s) {
    return QUILLARO_FFMPEG(swr_free)(s);
}
// An upper bound for sizing the output buffer; swr_convert returns the number really written.
int swr_get_out_samples(struct SwrContext* s, int in_samples) {
    return QUILLARO_FFMPEG(swr_get_out_samples)(s, in_samples);
}
int swr_init(struct SwrContext* s) {
    return QUILLARO_FFMPEG(swr_init)(s);
}
void sws_freeContext(struct SwsContext* swsContext) {
    return QUILLARO_FFMPEG(sws_freeContext)(swsContext);
}
// Returns the given context when the settings match, and otherwise frees it and makes another, so
// the caller must replace its pointer with the result.
struct SwsContext* sws_getCachedContext(struct SwsContext* context, int srcW, int srcH, enum AVPixelFormat srcFormat,
                                        int dstW, int dstH, enum AVPixelFormat dstFormat, int flags,
                                        SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param) {
    return QUILLARO_FFMPEG(sws_getCachedContext)(context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags,
                                                 srcFilter, dstFilter, param);
}
// The table is owned by the library and is meant for sws_setColorspaceDetails, whose two tables
// have four entries each.
const int* sws_getCoefficients(int colorspace) {
    return QUILLARO_FFMPEG(sws_getCoefficients)(colorspace);
}
struct SwsContext* sws_getContext(int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
                                  enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter,
                                  const double* param) {
    return QUILLARO_FFMPEG(sws_getContext)(srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter,
                                           param);
}
// Pointers and strides are arrays with one entry per plane, and strides are in bytes, which may
// exceed the visible width.
int sws_scale(struct SwsContext* c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY,
              int srcSliceH, uint8_t* const dst[], const int dstStride[]) {
    return QUILLARO_FFMPEG(sws_scale)(c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride);
}
// The source's table and range come before the destination's. Brightness, contrast and saturation
// are 16.16 fixed point, so 65536 stands for 1.0.
int sws_setColorspaceDetails(struct SwsContext* c, const int inv_table[4], int srcRange, const int table[4],
                             int dstRange, int brightness, int contrast, int saturation) {
    return QUILLARO_FFMPEG(sws_setColorspaceDetails)(c, inv_table, srcRange, table, dstRange, brightness, contrast,
                                                     saturation);
}
