#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/link/CameraCapabilities.h"
#include "quillaro/link/CameraSettings.h"
#include "quillaro/link/DeviceStatus.h"
#include "quillaro/link/LinkMessage.h"
#include "quillaro/link/SettingsChoice.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// The computer's view of the paired phone's camera, built only from what the phone reports:
// what it can do, the settings in force, its status, the take it films and its last problem.
class RemoteCamera {
public:
    static constexpr std::int64_t spaceWarningSeconds = 600;
    static constexpr double lowBattery = 0.15;

    const std::optional<CameraCapabilities>& capabilities() const { return capabilities_; }
    const std::optional<CameraSettings>& settings() const { return settings_; }
    const std::optional<DeviceStatus>& status() const { return status_; }
    const std::optional<Uuid>& recordingTake() const { return recordingTake_; }
    const std::optional<std::string>& problem() const { return problem_; }

    // The phone camera can film: its capabilities and settings are both known.
    bool isReady() const { return capabilities_ && settings_; }
    std::optional<SettingsChoice::Offered> offered() const;
    // Seconds of recording the phone's free space holds with the current settings.
    std::optional<std::int64_t> secondsLeft() const;
    // Hot, then short of space, then low on battery.
    std::vector<std::string> warnings() const;

    // Takes one message from the phone; kinds that say nothing about the camera change nothing.
    void receive(const LinkMessage& message);

    bool operator==(const RemoteCamera&) const = default;

private:
    std::optional<CameraCapabilities> capabilities_;
    std::optional<CameraSettings> settings_;
    std::optional<DeviceStatus> status_;
    std::optional<Uuid> recordingTake_;
    std::optional<std::string> problem_;
};

}  // namespace quillaro
