#pragma once

#include <string_view>

namespace quillaro {

// How fast the take's encoders must run on this machine. A take's picture is composited and its
// person found on the same cores that encode it, so the H.264 encoder gets the slowest preset
// whose share of the machine still leaves the writer's queue empty between frames; the bit rate
// stays the same, a faster preset only spends fewer cycles finding it.
struct EncoderSpeed {
    EncoderSpeed() = delete;

    // Cores this process may run on (its CPU affinity, so a pinned process counts its pins).
    static int cores();

    // libx264's preset for pictures of that size and rate on that many cores: "veryfast" up to
    // 10 million pixels a second per core, "superfast" up to 20 million, else "ultrafast".
    static std::string_view h264Preset(int width, int height, int frameRate, int cores);
    // Threads for the cut-out's ProRes encoder: one per core, since its slices are independent.
    static int proresThreads(int cores) { return cores < 1 ? 1 : cores; }
    // Every how many camera frames the cut-out movie takes one. ProRes 4444 has no faster mode
    // (its transform alone costs about 24 ms of a core per megapixel), so where encoding every
    // frame would take more than a third of the machine the cut-out takes every second or third
    // frame, evenly, instead of losing frames at random when its queue fills.
    static int cutoutInterval(int width, int height, int frameRate, int cores);
};

}  // namespace quillaro
