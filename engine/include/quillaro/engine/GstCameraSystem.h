#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "quillaro/engine/CameraDevice.h"

namespace quillaro {

// The computer's video capture devices, through GStreamer's device monitor. A camera's identifier
// is its stable identity (its /dev/v4l/by-id name, else its by-path name, else its serial and bus
// path), so it stays the same when the camera is unplugged and plugged back. GStreamer and its
// monitor start with the first listing, or earlier through start().
class GstCameraSystem final : public CameraSystem {
public:
    GstCameraSystem();
    ~GstCameraSystem() override;

    // Starts GStreamer and the device monitor now, from any thread; once.
    void start();

    std::vector<CameraDevice> devices() override;
    MicrophoneAccess access() override;
    void watch(std::function<void()> changed) override;

    // The stable identifier of a device node from the by-id and by-path folders (each a folder of
    // links to nodes) and the device's serial and bus path; the node itself when nothing else names
    // it.
    static std::string stableId(const std::string& node, const std::string& byIdFolder,
                                const std::string& byPathFolder, const std::string& serial,
                                const std::string& busPath);

private:
    struct Monitor;
    std::unique_ptr<Monitor> monitor_;
};

}  // namespace quillaro
