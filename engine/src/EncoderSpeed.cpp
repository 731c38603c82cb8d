#include "quillaro/engine/EncoderSpeed.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace quillaro {

int EncoderSpeed::cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? int(all) : 1;
}

std::string_view EncoderSpeed::h264Preset(int width, int height, int frameRate, int cores) {
    // Measured at 1080p: veryfast costs about 12 ms of a core per megapixel frame, superfast 8,
    // ultrafast 5 (with 8×8 transforms, to stay High profile). The encoder is kept to about a
    // quarter of the machine; compositing, segmentation and the cut-out need the rest.
    const double perCore = double(width) * height * frameRate / (cores < 1 ? 1 : cores);
    if (perCore <= 10e6) return "veryfast";
    if (perCore <= 20e6) return "superfast";
    return "ultrafast";
}

int EncoderSpeed::cutoutInterval(int width, int height, int frameRate, int cores) {
    constexpr double coreSecondsPerPixel = 24e-9;
    const double needed = double(width) * height * frameRate * coreSecondsPerPixel;
    const double allowed = (cores < 1 ? 1 : cores) / 3.0;
    return std::clamp(int(std::ceil(needed / allowed - 1e-9)), 1, 3);
}

}  // namespace quillaro
