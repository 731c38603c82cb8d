/*
 * Turns camera frames into BGRA pictures and back into NV12, at the frame's own size or a smaller
 * one. A request for the frame's own size is converted directly, rows in parallel for NV12. For
 * another size, a BGRA frame is first copied whole and then shrunk, while an NV12 frame is shrunk
 * plane by plane and converted last, so the colour arithmetic runs only on the pixels that are
 * kept. toNv12 goes the other way, making both planes in a single pass over two-by-two blocks.
 */
#include "quillaro/engine/PictureConversion.h"

#include <algorithm>
#include <cstring>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "AreaShrink.h"
#include "FramePlanes.h"

namespace quillaro {

namespace {

// BT.709 video range to full-range RGB in 8.8 fixed point, by table: the luma entry carries the
// rounding and an offset that keeps every sum a valid index of the clamping table.
struct Bt709 {
    // Blue has the widest swing: luma 0 with Cb 0 gives index 95, luma 255 with Cb 255 gives 931,
    // both within the 1024 entries. nv12Row looks up without a bounds check, so a change to a
    // coefficient or to this offset needs these extremes worked out again.
    static constexpr int offset = 384;
    int luma[256];
    int redV[256], greenU[256], greenV[256], blueU[256];
    std::uint8_t clamp[1024];

    Bt709() {
        for (int i = 0; i < 256; ++i) {
            luma[i] = 298 * (i - 16) + 128 + (offset << 8);
            redV[i] = 459 * (i - 128);
            greenU[i] = -55 * (i - 128);
            greenV[i] = -136 * (i - 128);
            blueU[i] = 541 * (i - 128);
        }
        for (int i = 0; i < 1024; ++i) clamp[i] = std::uint8_t(std::clamp(i - offset, 0, 255));
    }
};

void nv12Row(const std::uint8_t* luma, const std::uint8_t* chroma, int width, std::uint8_t* out) {
    // Built once, on the first call; the language makes that initialisation thread-safe, which
    // matters because rows are converted in parallel.
    static const Bt709 t;
    // A chroma pair serves two pixels, and pair x / 2 starts at byte x, so the luma index works
    // for both planes. With an odd width the last pair colours a single pixel.
    for (int x = 0; x < width; x += 2) {
        const int u = chroma[x], v = chroma[x + 1];
        const int red = t.redV[v], green = t.greenU[u] + t.greenV[v], blue = t.blueU[u];
        for (int j = 0; j < 2 && x + j < width; ++j, out += 4) {
            const int c = t.luma[luma[x + j]];
            // Neutral luma 235 sums to 163694, which shifts down to 639 and clamps to 255; luma 16
            // lands on 384, which is 0.
            out[0] = t.clamp[(c + blue) >> 8];
            out[1] = t.clamp[(c + green) >> 8];
            out[2] = t.clamp[(c + red) >> 8];
            out[3] = 255;
        }
    }
}

}  // namespace

void readPicture(const CameraFrame& frame, BgraImage& into) {
    if (into.empty() || into.width != frame.width || into.height != frame.height) {
        into = BgraImage::make(frame.width, frame.height);
    }
    if (frame.format == CameraFrame::PixelFormat::bgra) {
        for (int y = 0; y < frame.height; ++y) {
            // Rows are copied one by one because the frame's stride may be wider than its pixels,
            // while the picture is packed. Alpha comes over as it is, whereas the NV12 path writes
            // 255.
            std::memcpy(into.data() + std::size_t(y) * frame.width * 4,
                        frame.planes[0] + std::ptrdiff_t(y) * frame.strides[0], std::size_t(frame.width) * 4);
        }
        return;
    }
    cv::parallel_for_(cv::Range(0, frame.height), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            // Luma rows 2n and 2n + 1 share chroma row n. Each task writes only its own output
            // rows, so no lock is needed.
            nv12Row(frame.planes[0] + std::ptrdiff_t(y) * frame.strides[0],
                    frame.planes[1] + std::ptrdiff_t(y / 2) * frame.strides[1], frame.width,
                    into.data() + std::size_t(y) * frame.width * 4);
        }
    });
}

void readPicture(const CameraFrame& frame, int width, int height, BgraImage& into) {
    if (width == frame.width && height == frame.height) return readPicture(frame, into);
    if (frame.format != CameraFrame::PixelFormat::nv12) {
        BgraImage whole;
        readPicture(frame, whole);
        if (into.empty() || into.width != width || into.height != height) into = BgraImage::make(width, height);
        cv::Mat out(height, width, CV_8UC4, into.data());
        shrink(cv::Mat(whole.height, whole.width, CV_8UC4, whole.data()), out, out.size());
        return;
    }
    FrameHalvings halvings(frame);
    readPicture(halvings, width, height, into);
}

void readPicture(FrameHalvings& frame, int width, int height, BgraImage& into) {
    // The Mats below are views of this scratch frame's planes, so what shrink writes through them
    // is what the last call converts. Its time of 0 goes nowhere, as only the pixels are read.
    CameraFrame small = CameraFrame::allocate(CameraFrame::PixelFormat::nv12, width, height, 0);
    cv::Mat luma = lumaOf(small), chroma = chromaOf(small);
    shrink(frame.luma, luma, luma.size());
    shrink(frame.chroma, chroma, chroma.size());
    readPicture(small, into);
}

CameraFrame toNv12(const CameraFrame& frame) {
    if (frame.format == CameraFrame::PixelFormat::nv12) return frame;
    CameraFrame out = CameraFrame::allocate(CameraFrame::PixelFormat::nv12, frame.width, frame.height, frame.time);
    out.cleanAperture = frame.cleanAperture;
    const int chromaRows = (frame.height + 1) / 2, chromaWidth = (frame.width + 1) / 2;
    // BT.709 video range in 8.8 fixed point; chroma from the average of each two-by-two block.
    auto pixel = [&](int x, int y) {
        // Blocks that hang over an odd edge repeat the last column or row, so the average always
        // has four samples. At width 5 the third block reads columns 4 and 4 again; the bounds
        // test below keeps luma from being written for the column that does not exist.
        x = std::min(x, frame.width - 1);
        y = std::min(y, frame.height - 1);
        return frame.planes[0] + std::ptrdiff_t(y) * frame.strides[0] + std::ptrdiff_t(x) * 4;
    };
    // A task owns whole chroma rows and the two luma rows above each, so tasks never write the
    // same bytes.
    cv::parallel_for_(cv::Range(0, chromaRows), [&](const cv::Range& rows) {
        for (int cy = rows.start; cy < rows.end; ++cy) {
            std::uint8_t* uv = out.mutablePlane(1) + std::ptrdiff_t(cy) * out.strides[1];
            for (int cx = 0; cx < chromaWidth; ++cx) {
                int b = 0, g = 0, r = 0;
                for (int j = 0; j < 2; ++j) {
                    for (int i = 0; i < 2; ++i) {
                        const std::uint8_t* p = pixel(cx * 2 + i, cy * 2 + j);
                        b += p[0];
                        g += p[1];
                        r += p[2];
                        const int x = cx * 2 + i, y = cy * 2 + j;
                        if (x < frame.width && y < frame.height)
                            out.mutablePlane(0)[std::ptrdiff_t(y) * out.strides[0] + x] =
                                std::uint8_t(16 + ((47 * p[2] + 157 * p[1] + 16 * p[0] + 128) >> 8));
                    }
                }
                // The sums hold four pixels, hence a shift of 10 (8 for the fixed point, 2 for the
                // average) and 512 to round. Pure blue gives Cb 240 and Cr 118. Pure yellow would
                // come to Cb 15, which the clamp lifts to 16.
                uv[cx * 2] = std::uint8_t(std::clamp(128 + ((-26 * r - 87 * g + 112 * b + 512) >> 10), 16, 240));
                uv[cx * 2 + 1] = std::uint8_t(std::clamp(128 + ((112 * r - 102 * g - 10 * b + 512) >> 10), 16, 240));
            }
        }
    });
    return out;
}

}  // namespace quillaro
