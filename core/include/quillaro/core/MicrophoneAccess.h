#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quillaro/core/RawValue.h"

namespace quillaro {

// The capture authorisation, for the microphone and the camera alike.
enum class MicrophoneAccess { notDetermined, authorized, denied, restricted };

// What is captured.
enum class CaptureKind { microphone, camera };

// What the user can do about the authorisation.
enum class MicrophoneRemedy { none, prompt, openSettings };

std::string_view rawValue(MicrophoneAccess access);
template <>
std::optional<MicrophoneAccess> fromRawValue<MicrophoneAccess>(std::string_view raw);
template <>
std::span<const MicrophoneAccess> allCases<MicrophoneAccess>();

// The one-line status text, without a full stop.
std::string summary(MicrophoneAccess access, CaptureKind kind = CaptureKind::microphone);
MicrophoneRemedy remedy(MicrophoneAccess access);
// The title of the button that carries out the remedy; nothing for none.
std::optional<std::string> title(MicrophoneRemedy remedy);

}  // namespace quillaro
