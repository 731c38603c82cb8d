#pragma once

#include <cstdint>

namespace quillaro {

// The shape of the microphone's sound: 32-bit float samples, interleaved, at the input's own
// rate and channel count. A rate of 0 means no input could be read.
struct AudioFormat {
    double sampleRate = 0;
    int channels = 0;

    bool operator==(const AudioFormat&) const = default;
};

// When a buffer's first frame was captured: monotonic host time in seconds (the clock of
// quillaro::Clock and of the take's time line) and the frame's index in the capture stream.
struct AudioTime {
    double hostSeconds = 0;
    std::int64_t sampleTime = 0;

    bool operator==(const AudioTime&) const = default;
};

}  // namespace quillaro
