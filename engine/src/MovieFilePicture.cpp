/*
 * Makes encoder frames from camera frames by choosing a source region, then scaling it. convert()
 * asks sourceRegion() for the part with the output's shape; an NV12 picture that already fits
 * exactly can be passed on through borrowed() without copying pixels, and others go through
 * swscale into a fresh frame. The scaling context is kept between calls and replaced when the
 * region's size or the format changes. A null result means no frame could be made.
 */
#include "MovieFilePicture.h"

#include <algorithm>
#include <cmath>

namespace quillaro {

namespace {

struct Region {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The clean aperture within the frame, then cut to the output's aspect around its centre. NV12
// regions start and span on even pixels, since chroma covers two by two.
Region sourceRegion(const CameraFrame& frame, int outWidth, int outHeight) {
    double w = frame.width, h = frame.height, cx = frame.width / 2.0, cy = frame.height / 2.0;
    if (frame.cleanAperture && frame.cleanAperture->width >= 2 && frame.cleanAperture->height >= 2) {
        w = std::min(frame.cleanAperture->width, double(frame.width));
        h = std::min(frame.cleanAperture->height, double(frame.height));
        cx += frame.cleanAperture->horizontalOffset;
        cy += frame.cleanAperture->verticalOffset;
    }
    const double outAspect = double(outWidth) / outHeight;
    // One side shrinks and the other stays: 1920x1080 cut for a square output becomes 1080x1080,
    // starting at x 420.
    if (w / h > outAspect) w = h * outAspect;
    else h = w / outAspect;
    Region r;
    const int align = frame.format == CameraFrame::PixelFormat::nv12 ? 2 : 1;
    auto down = [align](double v) { return int(std::floor(v / align)) * align; };
    r.width = std::max(align, down(w));
    r.height = std::max(align, down(h));
    // The aperture's offset may push the region over an edge, so the start is moved back inside
    // the frame.
    r.x = std::clamp(down(cx - r.width / 2.0), 0, std::max(0, frame.width - r.width));
    r.y = std::clamp(down(cy - r.height / 2.0), 0, std::max(0, frame.height - r.height));
    r.width = std::min(r.width, frame.width - r.x);
    r.height = std::min(r.height, frame.height - r.y);
    return r;
}

// An encoder frame over the camera frame's own planes: the frame's owner stays alive for as long
// as the encoder holds the buffer.
ffmpeg::Frame borrowed(const CameraFrame& frame) {
    ffmpeg::Frame out = ffmpeg::makeFrame();
    // This heap copy of the shared pointer keeps the pixels of both planes alive until the last
    // buffer reference goes and the callback deletes it.
    auto* owner = new std::shared_ptr<const void>(frame.owner);
    const std::size_t size = std::size_t(frame.strides[0]) * frame.height;
    out->buf[0] = av_buffer_create(
        const_cast<std::uint8_t*>(frame.planes[0]), size,
        [](void* opaque, std::uint8_t*) { delete static_cast<std::shared_ptr<const void>*>(opaque); }, owner,
        AV_BUFFER_FLAG_READONLY);
    if (!out->buf[0]) {
        delete owner;
        return nullptr;
    }
    out->format = AV_PIX_FMT_NV12;
    out->width = frame.width;
    out->height = frame.height;
    for (int i = 0; i < 2; ++i) {
        out->data[i] = const_cast<std::uint8_t*>(frame.planes[i]);
        out->linesize[i] = frame.strides[i];
    }
    return out;
}

}  // namespace

MovieFilePicture::MovieFilePicture(int width, int height, AVPixelFormat format)
    : width_(width), height_(height), format_(format) {}

ffmpeg::Frame MovieFilePicture::convert(const CameraFrame& frame) {
    if (frame.width < 2 || frame.height < 2 || !frame.planes[0]) return nullptr;
    const bool nv12 = frame.format == CameraFrame::PixelFormat::nv12;
    if (nv12 && !frame.planes[1]) return nullptr;
    const Region r = sourceRegion(frame, width_, height_);
    if (r.width < 1 || r.height < 1) return nullptr;
    // Borrowing needs an owner to share; without one nothing would keep the pixels alive while the
    // encoder holds them.
    if (nv12 && format_ == AV_PIX_FMT_NV12 && frame.owner && r.x == 0 && r.y == 0 && r.width == width_ &&
        r.height == height_)
        return borrowed(frame);

    const AVPixelFormat source = nv12 ? AV_PIX_FMT_NV12 : AV_PIX_FMT_BGRA;
    SwsContext* next = sws_getCachedContext(sws_, r.width, r.height, source, width_, height_, format_,
                                            SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!next) return nullptr;
    if (next != sws_) {
        if (!nv12) {
            // Camera pictures are BT.709; composites in RGB are turned into it, not BT.601.
            const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
            // The source is full range and the output limited range; brightness, contrast and
            // saturation stay neutral (1 << 16 is 1.0).
            sws_setColorspaceDetails(next, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        }
        // A new context means sws_getCachedContext has freed the old one, so cache_ must let go of
        // it before reset() or it would be freed twice.
        cache_.release();
        cache_.reset(next);
        sws_ = next;
    }

    const std::uint8_t* planes[4] = {};
    int strides[4] = {};
    if (nv12) {
        planes[0] = frame.planes[0] + std::ptrdiff_t(r.y) * frame.strides[0] + r.x;
        // Chroma has half the rows but two bytes per pair of pixels, so the byte offset in a row
        // is r.x itself: x 420, y 10 is row 5, byte 420.
        planes[1] = frame.planes[1] + std::ptrdiff_t(r.y / 2) * frame.strides[1] + r.x;
        strides[0] = frame.strides[0];
        strides[1] = frame.strides[1];
    } else {
        planes[0] = frame.planes[0] + std::ptrdiff_t(r.y) * frame.strides[0] + std::ptrdiff_t(r.x) * 4;
        strides[0] = frame.strides[0];
    }

    ffmpeg::Frame out = ffmpeg::makeFrame();
    out->format = format_;
    out->width = width_;
    out->height = height_;
    if (av_frame_get_buffer(out.get(), 0) < 0) return nullptr;
    if (sws_scale(sws_, planes, strides, 0, r.height, out->data, out->linesize) != height_) return nullptr;
    return out;
}

}  // namespace quillaro
