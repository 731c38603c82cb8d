/*
 * Passes camera frames through an optional cut-out step and crop to a sink. The settings share
 * lock_; forward() copies them and releases it before calling out, so a callback can change a
 * setting without deadlock, and the change counts from the next frame.
 */
#include "quillaro/engine/FrameForwarder.h"

namespace quillaro {

void FrameForwarder::setSink(FrameSink sink) {
    std::lock_guard guard(lock_);
    sink_ = std::move(sink);
}

void FrameForwarder::setCrop(std::optional<Rect> crop) {
    std::lock_guard guard(lock_);
    crop_ = crop;
}

void FrameForwarder::setCutout(Cutout cutout) {
    std::lock_guard guard(lock_);
    cutout_ = std::move(cutout);
}

void FrameForwarder::forward(const CameraFrame& frame) {
    FrameSink sink;
    std::optional<Rect> crop;
    Cutout cutout;
    {
        std::lock_guard guard(lock_);
        sink = sink_;
        crop = crop_;
        cutout = cutout_;
    }
    CameraCompositing::Frames made;
    // Runs even without a sink, and is told whether there is one.
    if (cutout) made = cutout(frame, bool(sink));
    if (!sink) return;
    CameraFrame picture = made.composite ? *made.composite : frame;
    if (crop) {
        applyCrop(*crop, picture);
        if (made.cutout) applyCrop(*crop, *made.cutout);
    }
    sink(picture, made.cutout ? &*made.cutout : nullptr);
}

void FrameForwarder::applyCrop(const Rect& crop, CameraFrame& frame) {
    const double w = frame.width;
    const double h = frame.height;
    const Rect scaled(crop.minX() * w, crop.minY() * h, crop.width() * w, crop.height() * h);
    if (scaled.width() < 2 || scaled.height() < 2) return;
    if (scaled.width() >= w - 1 && scaled.height() >= h - 1) return;
    // Offsets run from the frame's centre: the left half of a 1920-wide frame is 960 wide with its
    // middle at 480, so -480.
    frame.cleanAperture =
        CleanAperture{scaled.width(), scaled.height(), scaled.midX() - w / 2, scaled.midY() - h / 2};
}

}  // namespace quillaro
