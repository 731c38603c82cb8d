/*
 * Runs one camera capture as a GStreamer pipeline and hands its frames out as NV12. start() builds
 * the chain, links it and sets it playing; from then on Gst::onSample passes frames and
 * Gst::onMessage passes the end of the capture to the owner's callbacks, on GStreamer's threads.
 * Both stamp what they pass with the generation that start() raised. stop() must take the pipeline
 * down before a new generation begins and before the shared Gst state goes.
 */
#include "CapturePipeline.h"

#include <gst/app/gstappsink.h>

#include "GstSupport.h"

namespace quillaro {
namespace {

// A quarter turn is undone by 90 degrees to the left, three quarters by 90 to the right; a half
// turn undoes itself.
GstVideoOrientationMethod method(CameraRotation rotation) {
    // The picture is turned back by the camera's own turn.
    switch (rotation) {
        case CameraRotation::quarter: return GST_VIDEO_ORIENTATION_90L;
        case CameraRotation::half: return GST_VIDEO_ORIENTATION_180;
        case CameraRotation::threeQuarters: return GST_VIDEO_ORIENTATION_90R;
        case CameraRotation::none: break;
    }
    return GST_VIDEO_ORIENTATION_IDENTITY;
}

// The caller owns the caps and must unref them. Without a format the source may deliver anything,
// and a rate in the config is then not asked for either.
GstCaps* capsFor(const CaptureConfig& config) {
    if (!config.format) return gst_caps_new_any();
    const CameraFormat& f = *config.format;
    GstCaps* caps = gst_caps_new_simple(f.media.c_str(), "width", G_TYPE_INT, gint(f.resolution.width), "height",
                                        G_TYPE_INT, gint(f.resolution.height), nullptr);
    if (!f.pixelFormat.empty()) gst_caps_set_simple(caps, "format", G_TYPE_STRING, f.pixelFormat.c_str(), nullptr);
    if (config.rate) {
        gst_caps_set_simple(caps, "framerate", gst_fraction_get_type(), gint(config.rate->numerator),
                            gint(config.rate->denominator), nullptr);
    }
    return caps;
}

// GStreamer converts packed 4:2:2, what most webcams deliver uncompressed, to NV12 only the slow
// general way, but to I420 and I420 to NV12 each by a fast path of its own: together in about
// half the time.
bool isPacked422(const CaptureConfig& config) {
    if (!config.format || config.format->media != "video/x-raw") return false;
    const std::string& f = config.format->pixelFormat;
    return f == "YUY2" || f == "UYVY" || f == "YVYU";
}

// Tells trouble in reaching or setting up the device from trouble later on: a busy device counts
// as a failed open, a read error does not and ends up as lost.
bool isOpenFailure(GError* error) {
    if (error->domain != GST_RESOURCE_ERROR) return false;
    switch (error->code) {
        case GST_RESOURCE_ERROR_BUSY:
        case GST_RESOURCE_ERROR_NOT_FOUND:
        case GST_RESOURCE_ERROR_OPEN_READ:
        case GST_RESOURCE_ERROR_OPEN_WRITE:
        case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
        case GST_RESOURCE_ERROR_SETTINGS:
        case GST_RESOURCE_ERROR_NOT_AUTHORIZED: return true;
        default: return false;
    }
}

}  // namespace

// What the streaming threads see: the callbacks and the generation being started.
struct CapturePipeline::Gst {
    Callbacks* callbacks = nullptr;
    // Atomic because start() writes these while streaming threads may be reading them.
    std::atomic<std::uint64_t> generation{0};
    std::atomic<bool> starting{false};
    GstClock* clock = nullptr;

    static GstFlowReturn onSample(GstAppSink* sink, gpointer self) {
        auto* gst = static_cast<Gst*>(self);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_EOS;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        const GstSegment* segment = gst_sample_get_segment(sample);
        double seconds = 0;
        // Base time plus running time is the pipeline clock's reading for this frame: base 100 s
        // and running 2.5 s give 102.5. Without a valid timestamp the clock's present reading
        // stands in, so both ways give the same time scale.
        if (buffer && segment && GST_BUFFER_PTS_IS_VALID(buffer)) {
            const guint64 running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
            const GstClockTime base = gst_element_get_base_time(GST_ELEMENT(sink));
            seconds = double(base + running) / double(GST_SECOND);
        } else {
            seconds = double(gst_clock_get_time(gst->clock)) / double(GST_SECOND);
        }
        const std::optional<CameraFrame> frame = frameOf(sample, seconds);
        if (frame && gst->callbacks->frame) gst->callbacks->frame(gst->generation.load(), *frame);
        return GST_FLOW_OK;
    }

    // As a sync handler this runs on the thread that posts the message, not on the one that called
    // start().
    static GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer self) {
        auto* gst = static_cast<Gst*>(self);
        std::optional<CaptureEnd> end;
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            end = isOpenFailure(error) ? CaptureEnd::couldNotOpen : CaptureEnd::lost;
            g_error_free(error);
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
            // A camera has no natural end, so end of stream counts as a lost capture.
            end = CaptureEnd::lost;
        }
        // A failure while starting is answered by start() itself.
        if (end && !gst->starting.load() && gst->callbacks->ended) gst->callbacks->ended(gst->generation.load(), *end);
        // Nobody reads the bus otherwise: drop every message so none piles up.
        return GST_BUS_DROP;
    }
};

CapturePipeline::CapturePipeline(Callbacks callbacks) : callbacks_(std::move(callbacks)), gst_(std::make_unique<Gst>()) {
    // The pointer stays valid because the class can be neither copied nor moved.
    gst_->callbacks = &callbacks_;
}

CapturePipeline::~CapturePipeline() {
    // The pipeline goes first, since its threads use gst_ and its clock.
    stop();
    if (gst_->clock) gst_object_unref(gst_->clock);
}

std::uint64_t CapturePipeline::start(const CaptureConfig& config) {
    // The old capture ends before the generation is raised; otherwise its last frames would carry
    // the new number.
    stop();
    // GStreamer starts with the first capture, not with the program.
    ensureGstreamer();
    // Made once and kept for later starts.
    if (!gst_->clock)
        gst_->clock = GST_CLOCK(g_object_new(GST_TYPE_SYSTEM_CLOCK, "clock-type", GST_CLOCK_TYPE_MONOTONIC, nullptr));
    // fetch_add answers the old value, so the first start is generation 1. A start that fails
    // after this has used up its number.
    const std::uint64_t generation = gst_->generation.fetch_add(1) + 1;
    GstElement* source = gst_element_factory_make(config.source.element.c_str(), nullptr);
    if (!source) throw CameraOpenError();
    for (const auto& [name, value] : config.source.properties) {
        // A property the element lacks fails the start, rather than letting it run with a setting
        // missing. The source is in no bin yet, so it has to be released here.
        if (!g_object_class_find_property(G_OBJECT_GET_CLASS(source), name.c_str())) {
            gst_object_unref(source);
            throw CameraOpenError();
        }
        // The value is text and is converted to the property's own type.
        gst_util_set_object_arg(G_OBJECT(source), name.c_str(), value.c_str());
    }
    GstElement* pipeline = gst_pipeline_new("cueline-camera");
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstCaps* caps = capsFor(config);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    GstElement* decode =
        config.format && config.format->media == "image/jpeg" ? gst_element_factory_make("jpegdec", nullptr) : nullptr;
    GstElement* convertIn = gst_element_factory_make("videoconvert", nullptr);
    GstElement* i420 = nullptr;
    // This filter pins the format between the two converters: convertIn goes from packed 4:2:2 to
    // I420, convertOut from I420 to NV12.
    if (isPacked422(config)) {
        i420 = gst_element_factory_make("capsfilter", nullptr);
        GstCaps* i420Caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", nullptr);
        g_object_set(i420, "caps", i420Caps, nullptr);
        gst_caps_unref(i420Caps);
    }
    GstElement* flip = gst_element_factory_make("videoflip", nullptr);
    // The element is in the chain even when nothing is to be turned, so setRotation() can change
    // the turn without rebuilding the pipeline.
    g_object_set(flip, "video-direction", method(config.rotation), nullptr);
    GstElement* convertOut = gst_element_factory_make("videoconvert", nullptr);
    GstElement* nv12 = gst_element_factory_make("capsfilter", nullptr);
    GstCaps* nv12Caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "NV12", nullptr);
    g_object_set(nv12, "caps", nv12Caps, nullptr);
    gst_caps_unref(nv12Caps);
    // The camera and its conversion run on the source's thread, compositing on the queue's: a frame
    // is converted while the one before is composited. The queue holds a few frames, so a moment
    // when other work has the cores costs the take no frame; only when compositing stays behind
    // longer are the oldest dropped.
    GstElement* handoff = gst_element_factory_make("queue", nullptr);
    // Zero switches off the byte and time limits, which leaves the four buffers as the one limit.
    // Leaky 2 means downstream: the oldest buffer is dropped, not the new one.
    g_object_set(handoff, "max-size-buffers", 4u, "max-size-bytes", 0u, "max-size-time", guint64(0), "leaky", 2,
                 nullptr);
    // Without sync the sink hands a frame over on arrival instead of waiting for its time on the
    // clock, and without the last sample it does not hold on to a buffer after delivery.
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    // Late frames are dropped, never queued: only the newest waits for the callback.
    g_object_set(sink, "drop", TRUE, "max-buffers", 1u, "sync", FALSE, "enable-last-sample", FALSE, nullptr);
    GstAppSinkCallbacks appCallbacks{};
    appCallbacks.new_sample = &Gst::onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &appCallbacks, gst_.get(), nullptr);

    // The bin takes over the elements' floating references, so releasing the pipeline later
    // releases them too. Elements must share a bin before they can be linked.
    gst_bin_add_many(GST_BIN(pipeline), source, filter, convertIn, flip, convertOut, nv12, handoff, sink, nullptr);
    if (decode) gst_bin_add(GST_BIN(pipeline), decode);
    if (i420) gst_bin_add(GST_BIN(pipeline), i420);
    // Links in the order the data flows, with the decoder and the I420 filter only where they were
    // made. The first failure ends the chain, and the pipeline is then never set playing.
    bool linked = gst_element_link(source, filter) &&
                  (decode ? gst_element_link_many(filter, decode, convertIn, nullptr)
                          : gst_element_link(filter, convertIn)) &&
                  (i420 ? gst_element_link_many(convertIn, i420, flip, nullptr) : gst_element_link(convertIn, flip)) &&
                  gst_element_link_many(flip, convertOut, nv12, handoff, sink, nullptr);
    // Fixes the clock, as the pipeline might otherwise choose one offered by an element, and
    // onSample's sums would no longer be monotonic system time.
    gst_pipeline_use_clock(GST_PIPELINE(pipeline), gst_->clock);
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
    // Set before the state change, so messages posted during the start reach the handler too.
    gst_bus_set_sync_handler(bus, &Gst::onMessage, gst_.get(), nullptr);
    gst_object_unref(bus);

    gst_->starting = true;
    // Anything but FAILURE counts as started, including ASYNC and the NO_PREROLL that live sources
    // answer with.
    const bool started = linked && gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    gst_->starting = false;
    if (!started) {
        // Elements must be back in the NULL state before their last reference goes.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        throw CameraOpenError();
    }
    pipeline_ = pipeline;
    flip_ = flip;
    return generation;
}

// Does nothing without a running capture, and the turn is not remembered: the next start() takes
// the one in its config.
void CapturePipeline::setRotation(CameraRotation rotation) {
    if (flip_) g_object_set(flip_, "video-direction", method(rotation), nullptr);
}

void CapturePipeline::stop() {
    if (!pipeline_) return;
    auto* pipeline = static_cast<GstElement*>(pipeline_);
    pipeline_ = nullptr;
    flip_ = nullptr;
    // Going to NULL waits for the streaming threads to finish. So stop(), and with it start(),
    // must not be called from within the frame callback, which runs on such a thread and would
    // wait for itself.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

}  // namespace quillaro
