// Picture files read with FFmpeg's image decoders, which the engine links for takes already: the
// image codecs of the vision library would bring a hundred more libraries into every start.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "quillaro/engine/CompositorImage.h"
#include "quillaro/engine/Ffmpeg.h"

namespace quillaro {

namespace {

ffmpeg::Frame decodedPicture(const std::string& path) {
    ffmpeg::quietLogs();
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) return nullptr;
    const ffmpeg::Input input(opened);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) return nullptr;
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || codec == nullptr) return nullptr;
    const ffmpeg::CodecContext context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), input->streams[stream]->codecpar) < 0 ||
        avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    auto frame = ffmpeg::firstFrame(*input, stream, *context);
    return frame ? std::move(*frame) : nullptr;
}

// The EXIF orientation a camera wrote (1 to 8: how the stored picture is to be turned), 1 when
// there is none.
int orientation(const AVFrame& frame) {
    const AVDictionaryEntry* entry = av_dict_get(frame.metadata, "Orientation", nullptr, 0);
    const int value = entry != nullptr ? std::atoi(entry->value) : 1;
    return value >= 1 && value <= 8 ? value : 1;
}

// The stored picture turned upright: each upright pixel taken from where the orientation put it.
BgraImage upright(const BgraImage& stored, int orientation) {
    if (orientation == 1) return stored;
    const bool swaps = orientation >= 5;
    BgraImage turned = BgraImage::make(swaps ? stored.height : stored.width, swaps ? stored.width : stored.height);
    const int w = turned.width, h = turned.height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = w - 1 - x; break;
                case 7: sx = h - 1 - y; sy = w - 1 - x; break;
                case 8: sx = h - 1 - y; sy = x; break;
                default: break;
            }
            std::memcpy(turned.data() + (std::size_t(y) * w + x) * 4, stored.pixel(sx, sy), 4);
        }
    }
    return turned;
}

}  // namespace

std::optional<BgraImage> readBgraImage(const std::string& path) {
    // A missing picture is retried on every frame: don't have the decoders warn each time.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const ffmpeg::Frame frame = decodedPicture(path);
    if (!frame || frame->width <= 0 || frame->height <= 0) return std::nullopt;
    BgraImage stored = BgraImage::make(frame->width, frame->height);
    const ffmpeg::Sws convert(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                             frame->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!convert) return std::nullopt;
    std::uint8_t* planes[4] = {stored.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {stored.width * 4, 0, 0, 0};
    sws_scale(convert.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
    // Opaque: a picture's own transparency is not the cut-out's.
    for (std::size_t i = 3; i < stored.pixels->size(); i += 4) (*stored.pixels)[i] = 255;
    return upright(stored, orientation(*frame));
}

}  // namespace quillaro
