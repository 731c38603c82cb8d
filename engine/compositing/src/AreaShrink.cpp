/*
 * Shrinks 8-bit pictures by repeated halving and then at most one linear resize. A Halvings keeps
 * each level it has made, so several targets taken from one picture share the work; shrink() asks
 * it for a level and resizes from there. The overload that takes a plain picture builds a Halvings
 * for that one call.
 */
#include "AreaShrink.h"

#include <cstdint>

#include <opencv2/imgproc.hpp>

namespace quillaro {
namespace {

// Two bytes a pixel, written plainly for the compiler to vectorise.
void halveRow(const std::uint8_t* __restrict a, const std::uint8_t* __restrict b, std::uint8_t* __restrict o,
              int width) {
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < 2; ++c) {
            const int i = x * 4 + c;
            o[x * 2 + c] = std::uint8_t((a[i] + a[i + 2] + b[i] + b[i + 2] + 2) >> 2);
        }
    }
}

}  // namespace

void halve(const cv::Mat& from, cv::Mat& to) {
    CV_Assert(from.depth() == CV_8U && (from.channels() == 1 || from.channels() == 2 || from.channels() == 4));
    const int width = from.cols / 2, height = from.rows / 2;
    if (from.channels() != 2) {
        // OpenCV's own vector code, which rounds the same way.
        cv::resize(from(cv::Rect(0, 0, width * 2, height * 2)), to, cv::Size(width, height), 0, 0, cv::INTER_AREA);
        return;
    }
    to.create(height, width, from.type());
    cv::parallel_for_(cv::Range(0, height), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) halveRow(from.ptr(y * 2), from.ptr(y * 2 + 1), to.ptr(y), width);
    });
}

// Missing levels are made in turn, each from the one before. The result refers into the vector, so
// a later call that adds a level may leave it dangling.
const cv::Mat& Halvings::level(int count) {
    while (int(levels_.size()) <= count) {
        cv::Mat next;
        halve(levels_.back(), next);
        levels_.push_back(next);
    }
    return levels_[std::size_t(count)];
}

const cv::Mat& Halvings::atLeast(cv::Size size) {
    // For 1920×1080 down to 256×144 this stops at level 2, 480×270, because the next would be only
    // 240 wide.
    int count = 0;
    while (level(count).cols / 2 >= size.width && level(count).rows / 2 >= size.height) ++count;
    return level(count);
}

void shrink(Halvings& from, cv::Mat& to, cv::Size size) {
    const cv::Mat& above = from.atLeast(size);
    if (above.size() == size) {
        above.copyTo(to);
    } else {
        cv::resize(above, to, size, 0, 0, cv::INTER_LINEAR);
    }
}

void shrink(const cv::Mat& from, cv::Mat& to, cv::Size size) {
    Halvings halvings(from);
    shrink(halvings, to, size);
}

}  // namespace quillaro
