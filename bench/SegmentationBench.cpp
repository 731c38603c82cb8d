// The whole per-frame path of a replaced background from the camera's NV12 frame: the small
// picture, segmentation (on its own thread, of the newest frame whenever it is free, so frames
// faster than it are laid out with the same mask), matte, background and blend, with the preview
// copy shown; and the same while recording with cut-outs. Each step alone, and the
// segmentation of the model-sized picture alone. Run on two cores with `taskset -c 0,1 build/bin/bench-SegmentationBench`.
#include <benchmark/benchmark.h>

#include "quillaro/engine/BackgroundCompositor.h"
#include "quillaro/engine/CompositedPreview.h"
#include "quillaro/engine/PictureConversion.h"
#include "quillaro/engine/SegmentationNet.h"

namespace {

using namespace quillaro;

// Makes one still picture per benchmark before timing starts, then runs the whole preview path or
// a single stage on it in every iteration. photoFrame supplies BGRA pixels and cameraFrame turns
// them into NV12. personMask runs the network once, so the matte, blend and cut-out stages begin
// with a finished mask. pipeline drives CompositedPreview for the three preview benchmarks, which
// differ in background and recording flag. The registrations at the end supply width and height,
// read back as state.range(0) and state.range(1).
BgraImage photoFrame(int width, int height) {
    auto photo = readBgraImage("/usr/share/doc/opencv-doc/examples/data/messi5.jpg");
    BgraImage frame = BgraImage::make(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Nearest-pixel scaling, each axis on its own, so the photo is stretched to the
            // frame's shape. Multiplying before dividing keeps the index below the photo's size:
            // with a photo 600 wide and a frame 1920 wide, x = 1919 gives 599. Without a photo the
            // frame's own first pixel is used throughout, which makes a flat picture with no
            // person in it.
            const std::uint8_t* p = photo ? photo->pixel(x * photo->width / width, y * photo->height / height)
                                          : frame.data();
            std::copy_n(p, 4, frame.data() + (std::size_t(y) * width + x) * 4);
        }
    }
    return frame;
}

// The photo as the camera delivers it: NV12 in BT.709 video range.
CameraFrame cameraFrame(int width, int height) {
    const BgraImage photo = photoFrame(width, height);
    CameraFrame frame = CameraFrame::allocate(CameraFrame::PixelFormat::nv12, width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = photo.pixel(x, y);
            const double b = p[0], g = p[1], r = p[2];
            const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            // Maps 0 to 255 onto 16 to 235. The cast drops the fraction: luma 100 gives 101.88,
            // stored as 101.
            frame.mutablePlane(0)[y * frame.strides[0] + x] = std::uint8_t(16 + luma * 219 / 255);
            // One chroma pair serves a 2×2 block and comes from the block's upper left pixel,
            // without averaging.
            if (y % 2 == 0 && x % 2 == 0) {
                // The row is halved but x is not, because a pair takes two bytes: the block at x =
                // 6 is the fourth pair, at byte 6.
                std::uint8_t* uv = frame.mutablePlane(1) + (y / 2) * frame.strides[1] + x;
                // 1.8556 is 2 × (1 − 0.0722), which brings the blue difference to at most 127.5
                // either way and the stored value to between 16 and 240. Grey has no difference
                // and gives 128. The red line does the same with 2 × (1 − 0.2126).
                uv[0] = std::uint8_t(128 + (b - luma) * 224 / 255 / 1.8556);
                uv[1] = std::uint8_t(128 + (r - luma) * 224 / 255 / 1.5748);
            }
        }
    }
    return frame;
}

void pipeline(benchmark::State& state, CameraBackground background, bool recording) {
    int width = int(state.range(0));
    int height = int(state.range(1));
    CompositedPreview preview;
    preview.show(background, recording);
    const CameraFrame frame = cameraFrame(width, height);
    for (auto _ : state) {
        auto frames = preview.process(frame, recording);
        // Either picture is enough to go on. With neither, the run is reported as an error instead
        // of timing frames on which nothing was blended.
        if (!frames.composite && !frames.cutout) {
            state.SkipWithError("no person found: are the models built?");
            break;
        }
        benchmark::DoNotOptimize(frames);
        preview.layer().take();
    }
    // kIsRate divides the frame count by the elapsed time, which is wall time here because the
    // callers are registered with UseRealTime.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void segmentationOnly(benchmark::State& state) {
    int width = int(state.range(0));
    int height = int(state.range(1));
    SegmentationNet net;
    BgraImage frame = photoFrame(width, height);
    const auto [w, h] = net.inputSize(width, height);
    BgraImage small;
    // The picture is shrunk before the loop, so the timing holds the network's work and not the
    // conversion.
    readPicture(asCameraFrame(frame, 0), w, h, small);
    for (auto _ : state) {
        benchmark::DoNotOptimize(net.mask(small));
    }
}

// The steps of one frame, each alone: the segmenter's small picture, the matte, the blurred
// background with the person mixed in, and the cut-out.
void stepSegmenterInput(benchmark::State& state) {
    const CameraFrame frame = cameraFrame(int(state.range(0)), int(state.range(1)));
    const auto [w, h] = SegmentationNet().inputSize(frame.width, frame.height);
    BgraImage small;
    for (auto _ : state) {
        readPicture(frame, w, h, small);
        benchmark::DoNotOptimize(small.data());
    }
}

GreyImage personMask(const CameraFrame& frame) {
    SegmentationNet net;
    const auto [w, h] = net.inputSize(frame.width, frame.height);
    BgraImage small;
    readPicture(frame, w, h, small);
    // When the network gives no mask, an empty image is returned in its place.
    return net.mask(small).value_or(GreyImage{});
}

void stepMatte(benchmark::State& state) {
    const CameraFrame frame = cameraFrame(int(state.range(0)), int(state.range(1)));
    const GreyImage mask = personMask(frame);
    BackgroundCompositor compositor;
    for (auto _ : state) benchmark::DoNotOptimize(compositor.matte(mask, frame.width, frame.height));
}

void stepBlurComposite(benchmark::State& state) {
    const CameraFrame frame = cameraFrame(int(state.range(0)), int(state.range(1)));
    // The mask and its softening are computed once, ahead of the loop, so only the blend is timed.
    const auto matte = BackgroundCompositor::softened(personMask(frame), frame.width, frame.height);
    BackgroundCompositor compositor;
    CameraFrame out;
    for (auto _ : state) {
        compositor.composite(frame, matte, CameraBackground{CameraBackground::Blur{}}, out);
        benchmark::DoNotOptimize(out.planes[0]);
    }
}

void stepCutout(benchmark::State& state) {
    const CameraFrame frame = cameraFrame(int(state.range(0)), int(state.range(1)));
    const auto matte = BackgroundCompositor::softened(personMask(frame), frame.width, frame.height);
    BgraImage out;
    for (auto _ : state) {
        BackgroundCompositor::cutOut(frame, matte, out);
        benchmark::DoNotOptimize(out.data());
    }
}

void blurPreview(benchmark::State& state) { pipeline(state, CameraBackground{CameraBackground::Blur{}}, false); }
void colourPreview(benchmark::State& state) {
    pipeline(state, CameraBackground{CameraBackground::Colour{CameraBackground::defaultColour()}}, false);
}
void blurRecordingWithCutout(benchmark::State& state) {
    pipeline(state, CameraBackground{CameraBackground::Blur{}}, true);
}

}  // namespace

BENCHMARK(stepSegmenterInput)->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(stepMatte)->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(stepBlurComposite)->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(stepCutout)->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(segmentationOnly)->Args({640, 360})->Args({1920, 1080})->Args({1080, 1920})->Unit(benchmark::kMillisecond);
// Wall time is needed because segmentation runs on another thread, whose work the main thread's
// CPU time would leave out.
BENCHMARK(blurPreview)->Args({640, 360})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(colourPreview)->Args({640, 360})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(blurRecordingWithCutout)->Args({640, 360})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
