/*
 * Puts a person, cut out of a camera frame by a mask, onto a colour, a picture, a blur of the
 * frame or the frame itself. A small mask is enlarged and softened to the frame's size, averaged
 * with the previous frame's, and then used as the weight between frame and background. The last
 * mask, the loaded pictures and the last fitted picture are kept between calls, so frames should
 * come in order from one stream.
 */
#include "quillaro/engine/BackgroundCompositor.h"

#include <algorithm>
#include <cmath>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "AreaShrink.h"

namespace quillaro {
namespace {

// These headers share the image's memory and copy nothing, so the image must outlive them. The
// const overloads cast const away only because cv::Mat needs a plain pointer; their result is for
// reading.
cv::Mat matOf(BgraImage& image) { return cv::Mat(image.height, image.width, CV_8UC4, image.data()); }
cv::Mat matOf(const BgraImage& image) {
    return cv::Mat(image.height, image.width, CV_8UC4, const_cast<std::uint8_t*>(image.data()));
}
cv::Mat matOf(GreyImage& image) { return cv::Mat(image.height, image.width, CV_8UC1, image.values.data()); }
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

void ensureSize(BgraImage& image, int width, int height) {
    if (image.empty() || image.width != width || image.height != height) {
        image = BgraImage::make(width, height);
    }
}

// a·m + b·(255 − m), over 255, rounded.
inline std::uint8_t mix(unsigned a, unsigned b, unsigned m) {
    // Divides by 255 without a division: for a 200, b 100, m 128 the sum is 38428 with the 128 for
    // rounding, and the shifts give 150. The largest result is 255, so the byte can't overflow.
    unsigned x = a * m + b * (255 - m) + 128;
    return std::uint8_t((x + (x >> 8)) >> 8);
}

inline std::uint8_t scale(unsigned a, unsigned m) {
    unsigned x = a * m + 128;
    return std::uint8_t((x + (x >> 8)) >> 8);
}

// Calls pixel(frame pixel, matte value, output pixel) for every pixel, rows in parallel.
template <typename Pixel>
void forEachPixel(const BgraImage& frame, const GreyImage& matte, BgraImage& into, Pixel pixel) {
    // Rows are taken as packed, and matte and output must have the frame's size, as neither is
    // checked. Rows run at the same time, so pixel must write nothing but its own output pixel.
    const int width = frame.width;
    cv::parallel_for_(cv::Range(0, frame.height), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const std::uint8_t* f = frame.data() + std::size_t(y) * width * 4;
            const std::uint8_t* m = matte.values.data() + std::size_t(y) * width;
            std::uint8_t* o = into.data() + std::size_t(y) * width * 4;
            for (int x = 0; x < width; ++x, f += 4, o += 4) pixel(f, unsigned(m[x]), o);
        }
    });
}

// The background's picture for a frame, blurred at a size where sigma is a few pixels: a
// full-size blur of sigma width/36 costs more than the whole frame budget.
void blurred(const BgraImage& frame, BgraImage& into, BgraImage& scratch) {
    double sigma = BackgroundCompositor::blurSigma(frame.width);
    // At 1920x1080 with sigma 53.3 the factor is 13, the small picture is 148x83 and the reduced
    // sigma about 4.1. A sigma under 8 gives factor 1 and a blur at full size.
    double factor = std::max(1.0, std::floor(sigma / 4));
    int w = std::max(1, int(std::lround(frame.width / factor)));
    int h = std::max(1, int(std::lround(frame.height / factor)));
    ensureSize(scratch, w, h);
    cv::Mat small = matOf(scratch);
    // small already has the wanted size and type, so OpenCV writes into scratch's memory instead
    // of allocating for each frame.
    shrink(matOf(frame), small, small.size());
    double reduced = sigma * w / frame.width;
    cv::GaussianBlur(small, small, cv::Size(0, 0), reduced, reduced, cv::BORDER_REPLICATE);
    cv::Mat out = matOf(into);
    cv::resize(small, out, out.size(), 0, 0, cv::INTER_LINEAR);
}

}  // namespace

GreyImage BackgroundCompositor::softened(const GreyImage& mask, int width, int height) {
    GreyImage out = greyOf(width, height);
    cv::Mat o = matOf(out);
    cv::resize(matOf(mask), o, o.size(), 0, 0, cv::INTER_LINEAR);
    // The blur comes after the resize, so matteSigma counts in frame pixels whatever the mask's
    // size.
    cv::GaussianBlur(o, o, cv::Size(0, 0), matteSigma, matteSigma, cv::BORDER_REPLICATE);
    return out;
}

GreyImage BackgroundCompositor::smoothed(const GreyImage& softened) {
    GreyImage answer = softened;
    // The first mask, or one of another size than the last, passes through unaveraged, as there is
    // nothing to mix it with pixel by pixel.
    if (lastMask_ && lastMask_->width == softened.width && lastMask_->height == softened.height) {
        cv::Mat a = matOf(answer);
        cv::addWeighted(matOf(*lastMask_), 1 - smoothing, matOf(softened), smoothing, 0, a);
    }
    // The softened mask is kept, not the averaged one, so a frame affects just itself and the next
    // one and leaves no longer trail. Calling this twice for one frame would average the mask with
    // itself.
    lastMask_ = softened;
    return answer;
}

GreyImage BackgroundCompositor::matte(const GreyImage& mask, int width, int height) {
    return smoothed(softened(mask, width, height));
}

const BgraImage* BackgroundCompositor::picture(const std::string& path) {
    if (auto found = images_.find(path); found != images_.end()) {
        return &found->second;
    }
    // Counts attempts, failed ones too. A failed read is not stored, so the next call tries the
    // file again, while a picture once read is reused even if its file changes.
    ++pictureLoads_;
    auto loaded = readBgraImage(path);
    if (!loaded) {
        return nullptr;
    }
    return &images_.emplace(path, std::move(*loaded)).first->second;
}

const BgraImage& BackgroundCompositor::filled(const std::string& path, const BgraImage& picture,
                                              int width, int height) {
    // Only the last fit is kept, so the returned reference holds until a call with another path or
    // size.
    if (filled_ && filled_->path == path && filled_->width == width && filled_->height == height) {
        return filled_->image;
    }
    // Uniform scale to cover the frame, centred, cropped.
    double s = std::max(double(width) / picture.width, double(height) / picture.height);
    // For a 1000x1000 picture and a 1920x1080 frame the scale is 1.92 and the vertical shift (1080
    // - 1920) / 2 = -420, so 420 rows are lost at the top and the bottom.
    cv::Mat m = (cv::Mat_<double>(2, 3) << s, 0, (width - picture.width * s) / 2,  //
                 0, s, (height - picture.height * s) / 2);
    BgraImage image = BgraImage::make(width, height);
    cv::Mat out = matOf(image);
    cv::warpAffine(matOf(picture), out, m, out.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    filled_ = Filled{path, width, height, std::move(image)};
    return filled_->image;
}

// Fills the whole of into, which must already have the frame's size. A picture that can't be read
// becomes black, so the person still shows.
void BackgroundCompositor::backgroundFor(const BgraImage& frame, const CameraBackground& background,
                                         BgraImage& into) {
    auto fill = [&](std::uint8_t b, std::uint8_t g, std::uint8_t r) {
        matOf(into).setTo(cv::Scalar(b, g, r, 255));
    };
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, CameraBackground::Colour>) {
                // Clamped first, since a value outside 0 to 1 would wrap around in the byte; 0.5
                // becomes 128.
                auto c = [](double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
                fill(c(value.colour.blue), c(value.colour.green), c(value.colour.red));
            } else if constexpr (std::is_same_v<T, CameraBackground::Image>) {
                if (const BgraImage* p = picture(value.path)) {
                    matOf(filled(value.path, *p, frame.width, frame.height)).copyTo(matOf(into));
                } else {
                    fill(0, 0, 0);
                }
            } else if constexpr (std::is_same_v<T, CameraBackground::Blur>) {
                blurred(frame, into, scratch_);
            } else {
                matOf(frame).copyTo(matOf(into));
            }
        },
        background.value);
}

void BackgroundCompositor::composite(const BgraImage& frame, const GreyImage& matte,
                                     const CameraBackground& background, BgraImage& into) {
    ensureSize(into, frame.width, frame.height);
    if (background.kind() == CameraBackground::Kind::off) {
        matOf(frame).copyTo(matOf(into));
        return;
    }
    // The background goes into the output first; the person is mixed in place.
    backgroundFor(frame, background, into);
    // o still holds the background here, so each channel moves from it towards the frame as the
    // matte goes from 0 to 255. into must not be the frame's own image, or the person would be
    // overwritten before this.
    forEachPixel(frame, matte, into, [](const std::uint8_t* f, unsigned a, std::uint8_t* o) {
        o[0] = mix(f[0], o[0], a);
        o[1] = mix(f[1], o[1], a);
        o[2] = mix(f[2], o[2], a);
        o[3] = 255;
    });
}

// Takes one step of the mask averaging, so it is meant to run once per frame.
void BackgroundCompositor::compose(const BgraImage& frame, const GreyImage& mask,
                                   const CameraBackground& background, BgraImage& into) {
    composite(frame, matte(mask, frame.width, frame.height), background, into);
}

// Leaves the background out: colours are multiplied by the matte, which also becomes the alpha.
// Whoever draws the result must treat it as premultiplied, or the edges get darkened twice.
void BackgroundCompositor::cutOut(const BgraImage& frame, const GreyImage& matte, BgraImage& into) {
    ensureSize(into, frame.width, frame.height);
    forEachPixel(frame, matte, into, [](const std::uint8_t* f, unsigned a, std::uint8_t* o) {
        o[0] = scale(f[0], a);
        o[1] = scale(f[1], a);
        o[2] = scale(f[2], a);
        o[3] = std::uint8_t(a);
    });
}

}  // namespace quillaro
