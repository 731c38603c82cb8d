#pragma once

#include "quillaro/engine/Ffmpeg.h"
#include "quillaro/engine/CameraFrame.h"

namespace quillaro {

// Turns recorder frames into encoder frames of one size and pixel format: the frame's clean
// aperture (or the whole frame) is cut to the output's shape around its centre and scaled to
// fill the output, as a camera's aspect-fill does.
class MovieFilePicture {
public:
    MovieFilePicture(int width, int height, AVPixelFormat format);

    // A new frame, or nothing when the frame has no pixels to take.
    ffmpeg::Frame convert(const CameraFrame& frame);

private:
    int width_;
    int height_;
    AVPixelFormat format_;
    SwsContext* sws_ = nullptr;  // owned by cache_, re-made only when the source changes
    ffmpeg::Sws cache_;
};

}  // namespace quillaro
