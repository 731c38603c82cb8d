/*
 * Keeps the latest state heard from a phone's camera and derives the offered choices, the
 * recording time left and the warnings from it. receive() fills the optional fields one message
 * kind at a time; until the fields a query needs have arrived, it answers with nothing or an empty
 * list.
 */
#include "quillaro/link/RemoteCamera.h"

#include "LinkTexts.h"
#include "quillaro/link/RecordingSize.h"

namespace quillaro {

// The dereferences rely on isReady() being true only when settings and capabilities are both
// present.
std::optional<SettingsChoice::Offered> RemoteCamera::offered() const {
    if (!isReady()) return std::nullopt;
    return SettingsChoice::Offered(*settings_, *capabilities_);
}

std::optional<std::int64_t> RemoteCamera::secondsLeft() const {
    if (!status_ || !settings_) return std::nullopt;
    return RecordingSize::secondsLeft(status_->freeBytes, *settings_);
}

std::vector<std::string> RemoteCamera::warnings() const {
    std::vector<std::string> warnings;
    if (!status_) return warnings;
    if (status_->thermal == DeviceStatus::Thermal::serious || status_->thermal == DeviceStatus::Thermal::critical)
        warnings.emplace_back(linkTexts::phoneHot);
    // Without settings there is no estimate, so this warning is left out while the others still
    // apply.
    if (const auto left = secondsLeft(); left && *left < spaceWarningSeconds)
        warnings.emplace_back(linkTexts::phoneSpaceLow);
    if (status_->battery < lowBattery && !status_->isCharging) warnings.emplace_back(linkTexts::phoneBatteryLow);
    return warnings;
}

void RemoteCamera::receive(const LinkMessage& message) {
    if (const auto* capabilities = message.getIf<LinkKind::capabilities>()) {
        capabilities_ = *capabilities;
    } else if (const auto* settings = message.getIf<LinkKind::settingsApplied>()) {
        settings_ = *settings;
        // Newly applied settings end the problem reported before them.
        problem_.reset();
    } else if (const auto* status = message.getIf<LinkKind::status>()) {
        status_ = *status;
    } else if (const auto* started = message.getIf<LinkKind::takeStarted>()) {
        recordingTake_ = started->take;
    } else if (const auto* stopped = message.getIf<LinkKind::takeStopped>()) {
        // A stop for a different take leaves the current one marked as recording.
        if (recordingTake_ == stopped->take) recordingTake_.reset();
    } else if (const auto* error = message.getIf<LinkKind::error>()) {
        problem_ = error->message;
        // A closed camera drops its capabilities and settings, but the phone's status and the
        // recording take stay.
        if (*error == LinkError::cameraClosed()) {
            capabilities_.reset();
            settings_.reset();
        }
    }
}

}  // namespace quillaro
