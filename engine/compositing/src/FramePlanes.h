#pragma once

#include <opencv2/core.hpp>

#include "AreaShrink.h"
#include "quillaro/engine/CameraFrame.h"
#include "quillaro/engine/CompositorImage.h"
#include "quillaro/engine/PictureConversion.h"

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

// Both planes of an NV12 frame with their halvings.
struct FrameHalvings {
    explicit FrameHalvings(const CameraFrame& frame) : luma(lumaOf(frame)), chroma(chromaOf(frame)) {}
    Halvings luma;
    Halvings chroma;
};

// The frame's picture at a smaller size as opaque BGRA, from its halvings.
void readPicture(FrameHalvings& frame, int width, int height, BgraImage& into);

}  // namespace quillaro
