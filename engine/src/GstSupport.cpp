/*
 * Opens GStreamer once and turns captured samples into frames that point into the sample's own
 * memory. frameOf() gives the sample to a MappedSample, which the frame's owner shares, so the
 * mapping lasts as long as some copy of the frame.
 */
#include "GstSupport.h"

#include <memory>
#include <mutex>

namespace quillaro {

namespace {

// A sample whose picture stays mapped until the last frame that points into it is gone.
struct MappedSample {
    GstSample* sample = nullptr;
    GstVideoFrame video{};
    bool mapped = false;

    // Takes over the caller's reference. mapped stays false when caps or buffer are missing or do
    // not describe video.
    explicit MappedSample(GstSample* taken) : sample(taken) {
        GstVideoInfo info;
        GstCaps* caps = gst_sample_get_caps(sample);
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (caps && buffer && gst_video_info_from_caps(&info, caps)) {
            mapped = gst_video_frame_map(&video, &info, buffer, GST_MAP_READ);
        }
    }
    // Unmapped first, as the mapping refers to the buffer that the sample holds.
    ~MappedSample() {
        if (mapped) gst_video_frame_unmap(&video);
        gst_sample_unref(sample);
    }
    MappedSample(const MappedSample&) = delete;
    MappedSample& operator=(const MappedSample&) = delete;
};

}  // namespace

void ensureGstreamer() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

std::optional<CameraFrame> frameOf(GstSample* taken, double hostSeconds) {
    auto pixels = std::make_shared<const MappedSample>(taken);
    // Leaving here drops the only owner, which releases the sample.
    if (!pixels->mapped || GST_VIDEO_FRAME_FORMAT(&pixels->video) != GST_VIDEO_FORMAT_NV12) return std::nullopt;
    CameraFrame frame;
    frame.format = CameraFrame::PixelFormat::nv12;
    frame.width = GST_VIDEO_FRAME_WIDTH(&pixels->video);
    frame.height = GST_VIDEO_FRAME_HEIGHT(&pixels->video);
    for (int i = 0; i < 2; ++i) {
        frame.planes[i] = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&pixels->video, i));
        frame.strides[i] = GST_VIDEO_FRAME_PLANE_STRIDE(&pixels->video, i);
    }
    frame.time = hostSeconds;
    // Moved last, because the lines above still read through pixels.
    frame.owner = std::move(pixels);
    return frame;
}

}  // namespace quillaro
