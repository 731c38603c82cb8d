// Writing a camera take: 60 s of 1920×1080 at 30 frames a second with 48 kHz stereo sound,
// through the recording writer (crop conversion, H.264 High and AAC, QuickTime file). The
// counter "realtime" is wall time over the take's length: the writer keeps up with a camera
// while it stays below 1. The same for the cut-out movie beside it (ProRes 4444 with alpha, 10 s).
// Run it pinned to two cores (taskset -c 0,1) to see a small machine.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "quillaro/engine/CutoutWriter.h"
#include "quillaro/engine/RecordingWriter.h"
#include "quillaro/platform/Uuid.h"

namespace {

using quillaro::CameraFrame;
using quillaro::CutoutWriter;
using quillaro::RecordingWriter;

// Camera-like pictures: a moving gradient with sensor noise, a few distinct ones reused.
std::vector<CameraFrame> pictures(int width, int height, int count) {
    std::vector<CameraFrame> list;
    std::minstd_rand noise(7);
    for (int i = 0; i < count; ++i) {
        CameraFrame f = CameraFrame::allocate(CameraFrame::PixelFormat::nv12, width, height, 0);
        std::uint8_t* y = f.mutablePlane(0);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                y[std::size_t(r) * f.strides[0] + c] = std::uint8_t(16 + (c / 4 + r / 4 + i * 3) % 200 + noise() % 8);
        std::uint8_t* uv = f.mutablePlane(1);
        for (int r = 0; r < height / 2; ++r)
            for (int c = 0; c < width; ++c) uv[std::size_t(r) * f.strides[1] + c] = std::uint8_t(110 + (r + c + i) % 36);
        list.push_back(f);
    }
    return list;
}

std::filesystem::path scratch() {
    const char* root = std::getenv("QUILLARO_SCRATCH");
    const std::filesystem::path folder =
        std::filesystem::path(root && *root ? root : std::filesystem::temp_directory_path().c_str()) /
        ("bench-" + quillaro::Uuid::random().text());
    std::filesystem::create_directories(folder);
    return folder;
}

void writeCameraTake(benchmark::State& state) {
    constexpr int width = 1920, height = 1080, fps = 30, seconds = 60;
    constexpr double rate = 48000;
    constexpr std::int64_t buffer = 2048;
    const auto frames = pictures(width, height, 30);
    std::vector<float> sound(buffer * 2);
    for (std::int64_t i = 0; i < buffer; ++i)
        sound[i * 2] = sound[i * 2 + 1] = float(0.2 * std::sin(2 * M_PI * 220 * double(i) / rate));
    const std::filesystem::path folder = scratch();

    double seconds_written = 0;
    for (auto _ : state) {
        const auto file = folder / "take.mov";
        std::filesystem::remove(file);
        RecordingWriter writer(file, width, height, false, fps, rate, 2, 0, RecordingWriter::FileType::quickTimeMovie);
        std::int64_t soundFrames = 0;
        for (int i = 0; i < fps * seconds; ++i) {
            const double t = 10.0 + double(i) / fps;
            CameraFrame f = frames[i % frames.size()];
            f.time = t;
            writer.appendVideo(f);
            while (double(soundFrames) / rate < t - 10.0 + 1.0 / fps) {
                writer.appendAudio(sound, buffer, 10.0 + double(soundFrames) / rate);
                soundFrames += buffer;
            }
            // The queue holds 16 pictures; a camera would wait a frame time, the benchmark waits
            // for the writer instead.
            if (i % 8 == 7) writer.waitForQueue();
        }
        if (writer.finish(std::nullopt)) state.SkipWithError("the take was not saved");
        seconds_written += seconds;
    }
    std::filesystem::remove_all(folder);
    state.counters["realtime"] =
        benchmark::Counter(seconds_written, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(writeCameraTake)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A person in an ellipse over transparency, premultiplied, as the composited preview makes it.
std::vector<CameraFrame> cutouts(int width, int height, int count) {
    std::vector<CameraFrame> list;
    for (int i = 0; i < count; ++i) {
        CameraFrame f = CameraFrame::allocate(CameraFrame::PixelFormat::bgra, width, height, 0);
        std::uint8_t* p = f.mutablePlane(0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double dx = (x - width / 2.0 - i * 4) / (width * 0.2), dy = (y - height / 2.0) / (height * 0.45);
                const int alpha = dx * dx + dy * dy < 1 ? 255 : 0;
                std::uint8_t* px = p + (std::size_t(y) * width + x) * 4;
                px[0] = std::uint8_t((x + i) % 256 * alpha / 255);
                px[1] = std::uint8_t(y % 256 * alpha / 255);
                px[2] = std::uint8_t(150 * alpha / 255);
                px[3] = std::uint8_t(alpha);
            }
        list.push_back(f);
    }
    return list;
}

void writeCutoutTake(benchmark::State& state) {
    constexpr int width = 1920, height = 1080, fps = 30, seconds = 10;
    const auto frames = cutouts(width, height, 30);
    const std::filesystem::path folder = scratch();
    double seconds_written = 0;
    for (auto _ : state) {
        CutoutWriter writer(folder / "take cut-out.mov", fps, width, height);
        for (int i = 0; i < fps * seconds; ++i) {
            writer.append(&frames[i % frames.size()], 10.0 + double(i) / fps);
            writer.waitForQueue();
        }
        if (!writer.finish(std::nullopt)) state.SkipWithError("the cut-out was not saved");
        std::filesystem::remove(folder / "take cut-out.mov");
        seconds_written += seconds;
    }
    std::filesystem::remove_all(folder);
    state.counters["realtime"] =
        benchmark::Counter(seconds_written, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(writeCutoutTake)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
