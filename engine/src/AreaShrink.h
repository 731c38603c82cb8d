#pragma once

#include <opencv2/core.hpp>

namespace quillaro {

// Area-averages a picture down to `size`: halving first, which OpenCV does many times faster than
// one area step by an uneven factor, then one area step of less than two.
void shrink(const cv::Mat& from, cv::Mat& to, cv::Size size);

}  // namespace quillaro
