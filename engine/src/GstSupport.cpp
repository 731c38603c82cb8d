#include "GstSupport.h"

#include <mutex>

namespace quillaro {

void ensureGstreamer() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

CameraFrame::Pixels::Pixels(GstSample* taken, double hostSeconds) : sample(taken), time(hostSeconds) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (caps && buffer && gst_video_info_from_caps(&info, caps)) {
        mapped = gst_video_frame_map(&video, &info, buffer, GST_MAP_READ);
    }
}

CameraFrame::Pixels::~Pixels() {
    if (mapped) gst_video_frame_unmap(&video);
    if (sample) gst_sample_unref(sample);
}

CameraFrame::CameraFrame(std::shared_ptr<const Pixels> pixels) : pixels_(std::move(pixels)) {}

CameraFrame CameraFrame::blank(int width, int height, double time) {
    ensureGstreamer();
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_NV12, guint(width), guint(height));
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, info.size, nullptr);
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        const gsize luma = GST_VIDEO_INFO_PLANE_OFFSET(&info, 1);
        std::fill(map.data, map.data + luma, guint8(16));
        std::fill(map.data + luma, map.data + map.size, guint8(128));
        gst_buffer_unmap(buffer, &map);
    }
    gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_NV12, guint(width),
                                   guint(height), GST_VIDEO_INFO_N_PLANES(&info), info.offset, info.stride);
    GstCaps* caps = gst_video_info_to_caps(&info);
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_caps_unref(caps);
    gst_buffer_unref(buffer);
    return CameraFrame(std::make_shared<const Pixels>(sample, time));
}

int CameraFrame::width() const { return pixels_->mapped ? GST_VIDEO_FRAME_WIDTH(&pixels_->video) : 0; }
int CameraFrame::height() const { return pixels_->mapped ? GST_VIDEO_FRAME_HEIGHT(&pixels_->video) : 0; }
double CameraFrame::time() const { return pixels_->time; }
int CameraFrame::planeCount() const { return pixels_->mapped ? GST_VIDEO_FRAME_N_PLANES(&pixels_->video) : 0; }

const std::uint8_t* CameraFrame::plane(int index) const {
    if (index < 0 || index >= planeCount()) return nullptr;
    return static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&pixels_->video, index));
}

int CameraFrame::stride(int index) const {
    if (index < 0 || index >= planeCount()) return 0;
    return GST_VIDEO_FRAME_PLANE_STRIDE(&pixels_->video, index);
}

}  // namespace quillaro
