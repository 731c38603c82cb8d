#pragma once

#include <opencv2/core.hpp>

#include "quillaro/engine/CameraFrame.h"

namespace quillaro {

// OpenCV views of an NV12 frame's planes, without copying: the luma plane (one byte a pixel) and
// the chroma plane (Cb and Cr interleaved, half the width and height).
inline cv::Mat lumaOf(const CameraFrame& frame) {
    return cv::Mat(frame.height, frame.width, CV_8UC1, const_cast<std::uint8_t*>(frame.planes[0]),
                   std::size_t(frame.strides[0]));
}
inline cv::Mat chromaOf(const CameraFrame& frame) {
    return cv::Mat((frame.height + 1) / 2, (frame.width + 1) / 2, CV_8UC2, const_cast<std::uint8_t*>(frame.planes[1]),
                   std::size_t(frame.strides[1]));
}

}  // namespace quillaro
