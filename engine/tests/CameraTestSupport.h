/*
 * Supplies the cameras that tests run against. testSource and rawFormat make a capture description
 * and a format, testCamera joins them into a device, and FakeCameraSystem holds such devices and
 * tells one watcher when the list changes. CountingCamera sits between a recorder and another
 * camera and counts the frames that pass. A test awaiting deliveries on the main thread calls
 * ensureApplication first, since waitUntil works by running Qt's events.
 */
#pragma once

// A camera system of test sources (GStreamer's videotestsrc), a Qt application for the feed's
// main-thread deliveries, and a bounded wait for what the capture threads deliver.

#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

#include "quillaro/engine/CameraDevice.h"
#include "quillaro/engine/RecorderCamera.h"

namespace quillaro::test {

inline void ensureApplication() {
    // Qt keeps references to argc and argv for the application's whole life, so all three are
    // static.
    static int argc = 1;
    static char name[] = "engine_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Runs the main thread's events until the condition holds; false after a generous bound, which
// only a broken pipeline reaches.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds bound = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // zero bound.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Returns after 20 ms, or sooner when no events are pending, so the condition is polled
        // often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline CaptureSourceSpec testSource(std::vector<std::pair<std::string, std::string>> extra = {}) {
    CaptureSourceSpec source{"videotestsrc", {{"is-live", "true"}, {"pattern", "ball"}}};
    for (auto& p : extra) source.properties.push_back(std::move(p));
    return source;
}

inline CameraFormat rawFormat(std::int64_t w, std::int64_t h, std::vector<std::int64_t> rates) {
    CameraFormat f;
    f.resolution = {w, h};
    // Each rate is entered as two equal values: 30 and 60 give two separate entries, not one span
    // from 30 to 60.
    for (auto r : rates) f.rates.push_back({{r, 1}, {r, 1}});
    return f;
}

class FakeCameraSystem final : public CameraSystem {
public:
    std::vector<CameraDevice> devices() override {
        std::lock_guard guard(lock_);
        return devices_;
    }
    MicrophoneAccess access() override { return access_; }
    // A later call replaces the earlier callback, and registering does not call it.
    void watch(std::function<void()> changed) override {
        std::lock_guard guard(lock_);
        changed_ = std::move(changed);
    }

    void add(CameraDevice device) {
        {
            std::lock_guard guard(lock_);
            devices_.push_back(std::move(device));
        }
        notify();
    }
    void remove(const std::string& id) {
        {
            std::lock_guard guard(lock_);
            // Drops each device with this id; the watcher is called even when none matched.
            std::erase_if(devices_, [&](const CameraDevice& d) { return d.source.id == id; });
        }
        notify();
    }
    void setAccess(MicrophoneAccess access) { access_ = access; }

private:
    void notify() {
        std::function<void()> changed;
        {
            std::lock_guard guard(lock_);
            // Copied so that the call below runs without the lock. The callback may then call
            // devices(), which would deadlock on this non-recursive mutex otherwise.
            changed = changed_;
        }
        if (changed) changed();
    }

    std::mutex lock_;
    std::vector<CameraDevice> devices_;
    std::function<void()> changed_;
    MicrophoneAccess access_ = MicrophoneAccess::authorized;
};

inline CameraDevice testCamera(std::string id, std::vector<CameraFormat> formats, bool isDefault = false,
                               CaptureSourceSpec source = testSource()) {
    CameraDevice d;
    d.source = {id, "Camera " + id, isDefault, false};
    d.formats = std::move(formats);
    d.capture = std::move(source);
    return d;
}

// A camera as the recorder sees it, counting the frames it hands to the take.
class CountingCamera final : public RecorderCamera {
public:
    explicit CountingCamera(RecorderCamera& camera) : camera_(camera) {}
    bool isRunning() const override { return camera_.isRunning(); }
    std::optional<Size> dimensions() const override { return camera_.dimensions(); }
    CameraFraming framing() const override { return camera_.framing(); }
    FrameOffset offset() const override { return camera_.offset(); }
    std::optional<std::int64_t> frameRate() const override { return camera_.frameRate(); }
    const CameraAdjustment& adjustment() const override { return camera_.adjustment(); }
    void sendFrames(FrameSink sink) override {
        // An empty sink is passed on as empty. Wrapped in the lambda it would look like a real
        // sink and throw when called.
        if (!sink) return camera_.sendFrames({});
        // The lambda holds this object's address, so the object must outlive the sink it installs.
        camera_.sendFrames([this, sink = std::move(sink)](const CameraFrame& picture, const CameraFrame* cutout) {
            ++handed;
            sink(picture, cutout);
        });
    }

    std::atomic<std::int64_t> handed{0};

private:
    RecorderCamera& camera_;
};

}  // namespace quillaro::test
