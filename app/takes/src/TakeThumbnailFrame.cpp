// The first frame of a take, decoded with FFmpeg: upright as its display matrix turns it, no larger
// than three times the row's plate.

extern "C" {
#include <libavutil/display.h>
}

#include <QTransform>

#include <cmath>

#include "quillaro/engine/Ffmpeg.h"
#include "quillaro/takes/TakeThumbnail.h"

namespace quillaro {

namespace {

// The display matrix's turn and mirror as a transform of whole quarter turns, or its rotation
// alone when it is not one.
QTransform uprightTransform(const AVStream& stream) {
    std::size_t size = 0;
    const auto* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(std::int32_t)) return {};
    const auto* matrix = reinterpret_cast<const std::int32_t*>(data);
    const auto unit = [](std::int32_t v) { return std::lround(double(v) / 65536.0); };
    const long a = unit(matrix[0]), b = unit(matrix[1]), c = unit(matrix[3]), d = unit(matrix[4]);
    const bool square = (std::abs(a) == 1 && std::abs(d) == 1 && b == 0 && c == 0) ||
                        (std::abs(b) == 1 && std::abs(c) == 1 && a == 0 && d == 0);
    if (square) return QTransform(double(a), double(b), double(c), double(d), 0, 0);
    const double degrees = -av_display_rotation_get(matrix);
    QTransform turn;
    if (std::isfinite(degrees)) turn.rotate(std::round(degrees / 90.0) * 90.0);
    return turn;
}

}  // namespace

QImage TakeThumbnail::firstFrame(const std::filesystem::path& file) {
    ffmpeg::quietLogs();
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, file.c_str(), nullptr, nullptr) < 0) return {};
    ffmpeg::Input input(opened);
    const AVCodec* codec = nullptr;
    int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec || input->streams[index]->codecpar->width <= 0) {
        // Containers that do not describe their streams in a header are probed first.
        if (avformat_find_stream_info(input.get(), nullptr) < 0) return {};
        index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (index < 0 || !codec) return {};
    }
    const AVStream& stream = *input->streams[index];
    // A sound file's cover picture is not a frame of the take.
    if (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) return {};

    ffmpeg::CodecContext decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0) return {};
    // One picture, shown at a fourteenth of its size: one thread, and no deblocking to see.
    decoder->thread_count = 1;
    decoder->skip_loop_filter = AVDISCARD_ALL;
    decoder->flags2 |= AV_CODEC_FLAG2_FAST;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return {};
    const auto frame = ffmpeg::firstFrame(*input, index, *decoder);
    if (!frame || (*frame)->width <= 0 || (*frame)->height <= 0) return {};

    const int width = (*frame)->width, height = (*frame)->height;
    const AVRational aspect = (*frame)->sample_aspect_ratio.num > 0 ? (*frame)->sample_aspect_ratio
                                                                     : stream.sample_aspect_ratio;
    const double shownWidth = aspect.num > 0 && aspect.den > 0 ? width * av_q2d(aspect) : double(width);
    const QTransform upright = uprightTransform(stream);
    const QRectF turned = upright.mapRect(QRectF(0, 0, shownWidth, height));
    const double scale = std::min({1.0, double(maximumSize.width()) / turned.width(),
                                   double(maximumSize.height()) / turned.height()});
    const int outWidth = std::max(1, int(std::lround(shownWidth * scale)));
    const int outHeight = std::max(1, int(std::lround(height * scale)));

    ffmpeg::Sws scaler(sws_getContext(width, height, AVPixelFormat((*frame)->format), outWidth, outHeight,
                                      AV_PIX_FMT_RGB32, SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler) return {};
    QImage image(outWidth, outHeight, QImage::Format_RGB32);
    if (image.isNull()) return {};
    std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler.get(), (*frame)->data, (*frame)->linesize, 0, height, planes, strides) <= 0) return {};
    if (upright.isIdentity()) return image;
    return image.transformed(upright);
}

}  // namespace quillaro
