// Painting the camera stage's picture: one 1920 × 1080 camera frame (NV12, as the feed delivers
// it) drawn into a 420 × 360 stage by the camera layer view, conversion included.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "BenchApplication.h"
#include "CameraTestSupport.h"
#include "quillaro/camera/CameraLayerView.h"
#include "quillaro/engine/CameraFeed.h"

namespace quillaro {
namespace {

CameraFrame testFrame(int width, int height) {
    CameraFrame frame = CameraFrame::allocate(CameraFrame::PixelFormat::nv12, width, height, 0);
    // Brightness stays within 16 to 235, the video range: at x = 10, y = 5 it is 16 + 85 % 220 =
    // 101. Rows are stepped by the stride, which may be wider than the picture.
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = frame.mutablePlane(0) + std::ptrdiff_t(y) * frame.strides[0];
        for (int x = 0; x < width; ++x) row[x] = std::uint8_t(16 + (x * 7 + y * 3) % 220);
    }
    // NV12 halves the colour in both directions but interleaves its two channels, so there are 540
    // rows for 1080 lines, each still 1920 bytes wide.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* row = frame.mutablePlane(1) + std::ptrdiff_t(y) * frame.strides[1];
        for (int x = 0; x < width; ++x) row[x] = std::uint8_t(64 + (x + y) % 128);
    }
    return frame;
}

void BM_PaintFullHDFrameIntoStage(benchmark::State& state) {
    bench::viewApplication();
    CameraFeed feed(std::make_shared<test::FakeCameraSystem>());
    CameraLayerView view(feed);
    view.resize(420, 360);
    // The layout is set once, outside the loop, so the timing covers painting alone.
    view.display(true, nullptr,
                FramePreviewLayout(Size{1920, 1080}, CameraFraming::landscape, FrameOffset(), Size{420, 360}, true));
    const CameraFrame frame = testFrame(1920, 1080);
    QImage target(420, 360, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        view.paintFrame(painter, frame);
        // Ending the painter here finishes the drawing before the pixels are read, and frees the
        // image for the next pass's painter.
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaintFullHDFrameIntoStage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillaro
