// How many 1920x1080 frames per second the camera feed sustains through conversion to NV12 and a
// recording sink; and what the forwarder costs per frame.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <condition_variable>
#include <mutex>

#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/FrameForwarder.h"

namespace quillaro {
namespace {

class BenchCameras final : public CameraSystem {
public:
    std::vector<CameraDevice> devices() override {
        CameraDevice d;
        d.source = {"bench", "Test picture", true, false};
        CameraFormat f;
        f.resolution = {1920, 1080};
        f.rates.push_back({{30, 1}, {30, 1}});
        f.pixelFormat = "YUY2";  // what most webcams deliver uncompressed
        d.formats = {f};
        // Not live: frames come as fast as the pipeline takes them.
        d.capture = {"videotestsrc", {{"is-live", "false"}, {"pattern", "smpte"}}};
        return {d};
    }
    MicrophoneAccess access() override { return MicrophoneAccess::authorized; }
    void watch(std::function<void()>) override {}
};

void FeedFramesPerSecond(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench-CameraBench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);

    CameraFeed feed(std::make_shared<BenchCameras>());
    std::mutex lock;
    std::condition_variable arrived;
    std::int64_t frames = 0;
    feed.sendFrames([&](const CameraFrame&, const CameraFrame*) {
        std::lock_guard guard(lock);
        ++frames;
        arrived.notify_all();
    });
    feed.start(std::nullopt);
    constexpr std::int64_t batch = 30;
    for (auto _ : state) {
        std::unique_lock guard(lock);
        const std::int64_t target = frames + batch;
        arrived.wait(guard, [&] { return frames >= target; });
    }
    feed.stop();
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["fps"] = benchmark::Counter(double(state.iterations() * batch), benchmark::Counter::kIsRate);
}
BENCHMARK(FeedFramesPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void ForwarderPerFrame(benchmark::State& state) {
    FrameForwarder forwarder;
    // Person finding that makes nothing: the forwarder's own cost of calling it.
    forwarder.setCutout([](const CameraFrame&, bool) { return CameraCompositing::Frames{}; });
    forwarder.setCrop(Rect(0.25, 0, 0.5, 1));
    std::int64_t seen = 0;
    forwarder.setSink([&](const CameraFrame& picture, const CameraFrame*) {
        seen += picture.cleanAperture ? 1 : 0;
    });
    const CameraFrame frame = CameraFrame::allocate(CameraFrame::PixelFormat::nv12, 1920, 1080, 0);
    for (auto _ : state) {
        forwarder.forward(frame);
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ForwarderPerFrame);

}  // namespace
}  // namespace quillaro
