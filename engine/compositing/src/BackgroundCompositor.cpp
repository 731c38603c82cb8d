/*
 * Builds mattes from person masks and mixes NV12 frames over a background, or cuts the person out
 * as BGRA. A mask passes through smoothed(), which blends it with the one remembered from the
 * frame before, and softened(), which keeps nothing. composite() then writes the background over
 * the whole output and mixes the person in on top. Only smoothed() and reset() change the
 * remembered mask; picture() and filled() keep their own stores of loaded and fitted pictures. The
 * matte must have the frame's size, since its rows are found from the frame's width without a
 * check.
 */
#include "quillaro/engine/BackgroundCompositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "AreaShrink.h"
#include "FramePlanes.h"

namespace quillaro {
namespace {

// The Mat is a view of the image's own pixels with rows packed end to end: the image must outlive
// it, and writing to it writes to the image, even one passed as const.
cv::Mat matOf(const BgraImage& image) {
    return cv::Mat(image.height, image.width, CV_8UC4, const_cast<std::uint8_t*>(image.data()));
}
cv::Mat matOf(const GreyImage& image) {
    return cv::Mat(image.height, image.width, CV_8UC1, const_cast<std::uint8_t*>(image.values.data()));
}

GreyImage greyOf(int width, int height) {
    GreyImage image;
    image.width = width;
    image.height = height;
    image.values.resize(std::size_t(width) * height);
    return image;
}

// A frame that already fits is kept, so a pooled buffer is written in place; otherwise the
// caller's frame is replaced by a newly allocated one.
void ensureNv12(CameraFrame& frame, int width, int height) {
    if (frame.format != CameraFrame::PixelFormat::nv12 || frame.width != width || frame.height != height ||
        !frame.planes[0])
        frame = CameraFrame::allocate(CameraFrame::PixelFormat::nv12, width, height, 0);
}

void copyPlanes(const CameraFrame& from, CameraFrame& into) {
    cv::Mat luma = lumaOf(into), chroma = chromaOf(into);
    lumaOf(from).copyTo(luma);
    chromaOf(from).copyTo(chroma);
}

// Gives a·m/255 rounded without a division: a = 200, m = 128 makes x = 25728, then (25728 + 100)
// >> 8 = 100. With m = 255 the value comes back unchanged.
inline std::uint8_t scale(unsigned a, unsigned m) {
    unsigned x = a * m + 128;
    return std::uint8_t((x + (x >> 8)) >> 8);
}

// o = f·m + o·(255 − m), over 255, rounded. Sixteen-bit sums (at most 255 · 255 + 128) let the
// compiler mix sixteen bytes at a time.
void mix(const std::uint8_t* __restrict f, const std::uint8_t* __restrict m, std::uint8_t* __restrict o, int n) {
    for (int x = 0; x < n; ++x) {
        // For f = 200, o = 100, m = 128 the sum is 25600 + 12700 + 128 = 38428, and the folding
        // shift below gives 150. The two weights add up to 255, which is what keeps the sum within
        // sixteen bits.
        const std::uint16_t a = f[x], b = o[x], w = m[x];
        const std::uint16_t v = std::uint16_t(a * w + b * std::uint16_t(255 - w) + 128);
        o[x] = std::uint8_t(std::uint16_t(v + (v >> 8)) >> 8);
    }
}

// The same along a row. Most of a frame is all background or all person, which needs no mixing:
// a span where the matte is 0 keeps the background, one where it is 255 takes the frame.
void mixRow(const std::uint8_t* __restrict f, const std::uint8_t* __restrict m, std::uint8_t* __restrict o, int n) {
    constexpr int span = 32;
    int x = 0;
    for (; x + span <= n; x += span) {
        // The OR stays 0 only if all 32 matte bytes are 0, and the AND stays 255 only if all are
        // 255, so one pass without branches settles which case the span is.
        std::uint8_t any = 0, all = 255;
        for (int i = 0; i < span; ++i) {
            any |= m[x + i];
            all &= m[x + i];
        }
        if (any == 0) continue;
        if (all == 255) {
            std::memcpy(o + x, f + x, span);
        } else {
            mix(f + x, m + x, o + x, span);
        }
    }
    // The tail of fewer than 32 bytes is mixed without the test; mix() gives the same result for 0
    // and 255 as the shortcuts do.
    mix(f + x, m + x, o + x, n - x);
}

// The person mixed into the background already in `into`, plane by plane, rows in parallel: luma
// with the full-size matte, each Cb and Cr pair with the half-size one.
void blend(const CameraFrame& frame, const BackgroundCompositor::Matte& matte, CameraFrame& into) {
    // Work is split by chroma row, and each chroma row brings its own two luma rows, so no two
    // threads write the same row. Sizes round up for odd frames: 1081 rows make 541 chroma rows,
    // and the last one has a single luma row, which the std::min below allows for.
    const int width = frame.width, chromaWidth = (frame.width + 1) / 2, chromaRows = (frame.height + 1) / 2;
    cv::parallel_for_(cv::Range(0, chromaRows), [&](const cv::Range& rows) {
        std::vector<std::uint8_t> pairs(std::size_t(chromaWidth) * 2);
        for (int cy = rows.start; cy < rows.end; ++cy) {
            for (int y = cy * 2; y < std::min(cy * 2 + 2, frame.height); ++y) {
                mixRow(frame.planes[0] + std::ptrdiff_t(y) * frame.strides[0],
                       matte.luma.values.data() + std::size_t(y) * width,
                       into.mutablePlane(0) + std::ptrdiff_t(y) * into.strides[0], width);
            }
            // One matte value for the Cb and the Cr of each pair.
            const std::uint8_t* m = matte.chroma.values.data() + std::size_t(cy) * chromaWidth;
            for (int x = 0; x < chromaWidth; ++x) pairs[x * 2] = pairs[x * 2 + 1] = m[x];
            mixRow(frame.planes[1] + std::ptrdiff_t(cy) * frame.strides[1], pairs.data(),
                   into.mutablePlane(1) + std::ptrdiff_t(cy) * into.strides[1], chromaWidth * 2);
        }
    });
}

// One plane blurred at a size where sigma (in that plane's pixels) is about three pixels, and
// stretched back into `into`: a full-size blur of sigma width/36 costs more than the whole frame
// budget. The halvings' averaging and the stretch blur too, by about a quarter of the square of the
// step; the small blur leaves that out, so the whole keeps sigma.
void blurredPlane(Halvings& from, cv::Mat& into, double sigma) {
    // With a 1920×1080 luma plane sigma is 53.3, so halving goes on while 2, 4, 8 and 16 are
    // within 17.8 and stops at level 4, 120×67. The limit of 16 pixels keeps small planes from
    // being halved away.
    int count = 0;
    while (double(2 << count) <= sigma / 3 && from.level(count).cols >= 16 && from.level(count).rows >= 16) ++count;
    const cv::Mat& small = from.level(count);
    // Takes the blur already caused by the step out of sigma and converts the rest to small
    // pixels: a step of 16 with sigma 53.3 gives about 3.3. The floor of 1 keeps the square root's
    // argument positive.
    auto reduced = [&](double step) { return std::sqrt(std::max(sigma * sigma - step * step / 4, 1.0)) / step; };
    // The steps are measured per axis, because halving drops odd rows and columns: 1080 rows
    // become 67, a step of 16.1 rather than 16.
    const double stepX = double(into.cols) / small.cols, stepY = double(into.rows) / small.rows;
    cv::Mat blurred;
    cv::GaussianBlur(small, blurred, cv::Size(0, 0), count ? reduced(stepX) : sigma, count ? reduced(stepY) : sigma,
                     cv::BORDER_REPLICATE);
    cv::resize(blurred, into, into.size(), 0, 0, cv::INTER_LINEAR);
}

// The chroma plane has half the luma's resolution, so half the sigma blurs it over the same
// distance in the picture.
void blurred(FrameHalvings& frame, int width, CameraFrame& into) {
    const double sigma = BackgroundCompositor::blurSigma(width);
    cv::Mat luma = lumaOf(into), chroma = chromaOf(into);
    blurredPlane(frame.luma, luma, sigma);
    blurredPlane(frame.chroma, chroma, sigma / 2);
}

// An RGB colour (components 0…1) in BT.709 video range.
struct VideoColour {
    std::uint8_t y, cb, cr;
};
// Components outside 0…1 are clamped first, so the bytes can't wrap. Luma lands in 16…235 and
// chroma in 16…240 around 128: pure red gives 63, 102, 240, and black 16, 128, 128.
VideoColour videoColour(double red, double green, double blue) {
    auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    const double r = unit(red), g = unit(green), b = unit(blue);
    const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    auto byte = [](double v) { return std::uint8_t(std::lround(v)); };
    return {byte(16 + 219 * luma), byte(128 + 224 * (b - luma) / 1.8556), byte(128 + 224 * (r - luma) / 1.5748)};
}

void fill(CameraFrame& into, VideoColour colour) {
    lumaOf(into).setTo(cv::Scalar(colour.y));
    chromaOf(into).setTo(cv::Scalar(colour.cb, colour.cr));
}

}  // namespace

BackgroundCompositor::Matte BackgroundCompositor::softened(const GreyImage& mask, int width, int height) {
    Matte matte{greyOf(width, height), greyOf((width + 1) / 2, (height + 1) / 2)};
    cv::Mat chroma = matOf(matte.chroma), luma = matOf(matte.luma);
    cv::resize(matOf(mask), chroma, chroma.size(), 0, 0, cv::INTER_LINEAR);
    // Half of matteSigma, because this plane is half size; stretching it afterwards doubles the
    // blur's width again.
    cv::GaussianBlur(chroma, chroma, cv::Size(0, 0), matteSigma / 2, matteSigma / 2, cv::BORDER_REPLICATE);
    cv::resize(chroma, luma, luma.size(), 0, 0, cv::INTER_LINEAR);
    return matte;
}

// Both the frame size and the mask size must match the remembered ones, as addWeighted needs equal
// sizes. A value going from 0 to 255 comes out as about 166 on the first frame and 255 on the
// second, since only one earlier mask counts.
GreyImage BackgroundCompositor::smoothed(const GreyImage& mask, int width, int height) {
    GreyImage answer = mask;
    if (lastMask_ && lastMask_->width == width && lastMask_->height == height &&
        lastMask_->mask.width == mask.width && lastMask_->mask.height == mask.height) {
        cv::Mat a = matOf(answer);
        cv::addWeighted(matOf(lastMask_->mask), 1 - smoothing, matOf(mask), smoothing, 0, a);
    }
    // Replaced only after the blend has read it. Storing the blended answer instead would let old
    // masks trail on through many frames.
    lastMask_ = Last{mask, width, height};
    return answer;
}

BackgroundCompositor::Matte BackgroundCompositor::matte(const GreyImage& mask, int width, int height) {
    return softened(smoothed(mask, width, height), width, height);
}

// The pointer stays good as further pictures are added, because a std::map doesn't move its
// entries. A path that can't be read is not remembered, so the next call tries it again and counts
// another load.
const BgraImage* BackgroundCompositor::picture(const std::string& path) {
    if (auto found = images_.find(path); found != images_.end()) {
        return &found->second;
    }
    ++pictureLoads_;
    auto loaded = readBgraImage(path);
    if (!loaded) {
        return nullptr;
    }
    return &images_.emplace(path, std::move(*loaded)).first->second;
}

// Holds one fitted picture at a time: another path or size replaces it, and the reference returned
// earlier then shows the new one.
const CameraFrame& BackgroundCompositor::filled(const std::string& path, const BgraImage& picture, int width,
                                                int height) {
    if (filled_ && filled_->path == path && filled_->width == width && filled_->height == height) {
        return filled_->image;
    }
    // Uniform scale to cover the frame, centred, cropped.
    double s = std::max(double(width) / picture.width, double(height) / picture.height);
    // The matrix maps picture to frame. A 1000×1000 picture in a 1920×1080 frame gets s = 1.92,
    // becoming 1920×1920, and a vertical shift of −420, which crops 420 rows at the top and at the
    // bottom.
    cv::Mat m = (cv::Mat_<double>(2, 3) << s, 0, (width - picture.width * s) / 2,  //
                 0, s, (height - picture.height * s) / 2);
    BgraImage image = BgraImage::make(width, height);
    cv::Mat out = matOf(image);
    cv::warpAffine(matOf(picture), out, m, out.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    filled_ = Filled{path, width, height, toNv12(asCameraFrame(image, 0))};
    return filled_->image;
}

void BackgroundCompositor::backgroundFor(const CameraFrame& frame, FrameHalvings& halvings,
                                         const CameraBackground& background, CameraFrame& into) {
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, CameraBackground::Colour>) {
                fill(into, videoColour(value.colour.red, value.colour.green, value.colour.blue));
            } else if constexpr (std::is_same_v<T, CameraBackground::Image>) {
                if (const BgraImage* p = picture(value.path)) {
                    copyPlanes(filled(value.path, *p, frame.width, frame.height), into);
                } else {
                    // A picture that can't be read gives a black background, so the person is
                    // still composited.
                    fill(into, videoColour(0, 0, 0));
                }
            } else if constexpr (std::is_same_v<T, CameraBackground::Blur>) {
                blurred(halvings, frame.width, into);
            } else {
                // With the frame as its own background, the mixing that follows leaves the picture
                // unchanged.
                copyPlanes(frame, into);
            }
        },
        background.value);
}

void BackgroundCompositor::composite(const CameraFrame& frame, const Matte& matte,
                                     const CameraBackground& background, CameraFrame& into) {
    FrameHalvings halvings(frame);
    composite(frame, halvings, matte, background, into);
}

void BackgroundCompositor::composite(const CameraFrame& frame, FrameHalvings& halvings, const Matte& matte,
                                     const CameraBackground& background, CameraFrame& into) {
    // `into` must not share planes with the frame: the background overwrites them before blend()
    // reads the person.
    ensureNv12(into, frame.width, frame.height);
    if (background.kind() == CameraBackground::Kind::off) {
        copyPlanes(frame, into);
        return;
    }
    // The background goes into the output first; the person is mixed in place.
    backgroundFor(frame, halvings, background, into);
    blend(frame, matte, into);
}

void BackgroundCompositor::compose(const CameraFrame& frame, const GreyImage& mask,
                                   const CameraBackground& background, CameraFrame& into) {
    // matte() moves the remembered mask on, so this is to be called once per frame, in frame
    // order.
    composite(frame, matte(mask, frame.width, frame.height), background, into);
}

void BackgroundCompositor::cutOut(const CameraFrame& frame, const Matte& matte, BgraImage& into) {
    readPicture(frame, into);
    const int width = frame.width;
    cv::parallel_for_(cv::Range(0, frame.height), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const std::uint8_t* m = matte.luma.values.data() + std::size_t(y) * width;
            std::uint8_t* o = into.data() + std::size_t(y) * width * 4;
            for (int x = 0; x < width; ++x, o += 4) {
                // Colour is scaled by the same value that becomes alpha, so where the matte is 0
                // all four bytes are 0.
                const unsigned a = m[x];
                o[0] = scale(o[0], a);
                o[1] = scale(o[1], a);
                o[2] = scale(o[2], a);
                o[3] = std::uint8_t(a);
            }
        }
    });
}

}  // namespace quillaro
