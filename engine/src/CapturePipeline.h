#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "quillaro/core/CameraRotation.h"
#include "quillaro/engine/CameraDevice.h"
#include "quillaro/engine/CameraError.h"
#include "quillaro/engine/CameraFrame.h"

namespace quillaro {

// How a running capture ended without being stopped.
enum class CaptureEnd { couldNotOpen, lost };

// What one capture runs: the source, the format and rate asked of it, and the turn of the picture.
struct CaptureConfig {
    CaptureSourceSpec source;
    std::optional<CameraFormat> format;
    std::optional<Fraction> rate;
    CameraRotation rotation = CameraRotation::none;
};

// One GStreamer capture: source, format filter, decoding, turning, conversion to NV12 and an
// appsink that keeps only the newest frame. Frames are stamped with CLOCK_MONOTONIC seconds.
// Both callbacks run on GStreamer's streaming threads and carry the generation of the start
// they belong to, so late word from a capture already replaced can be told apart.
class CapturePipeline {
public:
    struct Callbacks {
        std::function<void(std::uint64_t generation, const CameraFrame& frame)> frame;
        std::function<void(std::uint64_t generation, CaptureEnd end)> ended;
    };

    explicit CapturePipeline(Callbacks callbacks);
    ~CapturePipeline();
    CapturePipeline(const CapturePipeline&) = delete;
    CapturePipeline& operator=(const CapturePipeline&) = delete;

    // Replaces any running capture; answers the new generation. Throws CameraOpenError when the
    // source cannot be made or opened, GstreamerMissing without GStreamer (nothing then runs).
    std::uint64_t start(const CaptureConfig& config);
    // Turns the picture of the running capture.
    void setRotation(CameraRotation rotation);
    void stop();
    bool isRunning() const { return pipeline_ != nullptr; }

private:
    struct Gst;
    Callbacks callbacks_;
    void* pipeline_ = nullptr;  // GstElement*
    void* flip_ = nullptr;      // GstElement*, owned by the pipeline
    std::unique_ptr<Gst> gst_;
};

}  // namespace quillaro
