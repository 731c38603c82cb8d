// One 1080p preview frame from our encoder decoded and painted: the packet handed to the live
// preview, its picture brought to the main thread and the stage drawn with it.

#include <benchmark/benchmark.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>

#include "BenchApplication.h"
#include "quillaro/link-transport/PreviewEncoder.h"
#include "quillaro/phone/PreviewLayerView.h"

namespace quillaro {
namespace {

// A second of camera pictures whose pattern moves, as the phone encodes them at 1080p.
std::vector<PreviewPacket> cameraSecond() {
    constexpr int width = 1920, height = 1080;
    std::vector<std::uint8_t> luma(std::size_t(width) * height), chroma(std::size_t(width) * height / 2);
    std::vector<PreviewPacket> packets;
    PreviewEncoder encoder(PreviewQuality::hd1080, [&](std::optional<PreviewPacket> p) {
        if (p) packets.push_back(std::move(*p));
    });
    for (int i = 0; i < 30; ++i) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) luma[std::size_t(y) * width + x] = std::uint8_t((x + y + 4 * i) & 0xFF);
        for (std::size_t c = 0; c < chroma.size(); ++c) chroma[c] = std::uint8_t(128 + ((c / 64 + i) & 0x1F));
        encoder.encode({width, height, luma.data(), width, chroma.data(), width}, i / 30.0, 0, 30);
    }
    encoder.finish();
    return packets;
}

void decodeAndPaintOneFrame(benchmark::State& state) {
    bench::viewApplication();
    const auto packets = cameraSecond();
    PhonePreview preview;
    PhonePreviewView view(preview);
    view.resize(640, 360);
    QImage canvas(view.size(), QImage::Format_RGB32);
    int pictures = 0;
    QObject::connect(&preview, &PhonePreview::pictureChanged, [&] { ++pictures; });
    std::size_t next = 0;
    auto showNext = [&] {
        const int before = pictures;
        preview.display(packets[next]);
        next = (next + 1) % packets.size();
        QDeadlineTimer deadline(1000);
        while (pictures == before && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        view.render(&canvas);
    };
    // The decoder opened and the painting paths warm before timing: a second of frames, after
    // which the timed frames start again at the key frame.
    for (std::size_t k = 0; k < packets.size(); ++k) showNext();
    for (auto _ : state) showNext();
    state.counters["packets"] = double(packets.size());
}
BENCHMARK(decodeAndPaintOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quillaro
