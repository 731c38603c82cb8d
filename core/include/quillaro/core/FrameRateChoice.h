#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quillaro {

// A closed range of frame rates a camera format supports, in frames per second.
struct FrameRateRange {
    double lower = 0;
    double upper = 0;
};

struct FrameRateChoice {
    FrameRateChoice() = delete;

    static constexpr std::int64_t target = 30;

    // Distinct whole rates, highest first: each range's standard rates (24, 25, 30, 50, 60, 120)
    // within half a frame of it, and its top rounded.
    static std::vector<std::int64_t> offered(const std::vector<FrameRateRange>& ranges);
    // The preferred rate when some range supports it, else 30 when supported, else the offered rate
    // nearest 30 (the higher of two equally near); nothing when nothing is offered.
    static std::optional<std::int64_t> chosen(const std::vector<FrameRateRange>& ranges,
                                              std::optional<std::int64_t> preferred);
};

}  // namespace quillaro
