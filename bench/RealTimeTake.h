#pragma once

// What the benchmarks that record a take in real time share: a tone for the microphone and the
// main thread's events while the take runs.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quillaro::bench {

// A 220 Hz tone, interleaved stereo at 48 kHz.
inline std::vector<float> tone(std::int64_t frames) {
    std::vector<float> samples(std::size_t(frames) * 2);
    for (std::int64_t i = 0; i < frames; ++i)
        samples[i * 2] = samples[i * 2 + 1] = float(0.2 * std::sin(2 * M_PI * 220 * double(i) / 48000));
    return samples;
}

// The main thread's events for that long, as the application's event loop runs them: asleep
// between events, so the take's own threads have the cores.
inline void runEvents(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(std::llround(seconds * 1000)), &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace quillaro::bench
