/*
 * Maps an access state to its stored name, a sentence for the user and the remedy that fits it,
 * and maps that remedy to a button title. Reading a name back searches the list of cases and
 * compares each against the written name, so the two directions cannot disagree. State leads to
 * remedy and remedy to an optional title.
 */
#include "quillaro/core/MicrophoneAccess.h"

#include <array>

namespace quillaro {

std::string_view rawValue(MicrophoneAccess access) {
    switch (access) {
    case MicrophoneAccess::notDetermined: return "notDetermined";
    case MicrophoneAccess::authorized: return "authorized";
    case MicrophoneAccess::denied: return "denied";
    case MicrophoneAccess::restricted: return "restricted";
    }
    // Reached when the value matches no case above, and falls back to the undecided state.
    return "notDetermined";
}

// The comparison is exact: "denied" is found, while "Denied" or an empty text gives nullopt.
template <>
std::optional<MicrophoneAccess> fromRawValue<MicrophoneAccess>(std::string_view raw) {
    for (auto access : allCases<MicrophoneAccess>()) {
        if (rawValue(access) == raw) return access;
    }
    return std::nullopt;
}

// The span points into a static array, so it stays valid after the return. A state missing from
// this list could not be read back by fromRawValue.
template <>
std::span<const MicrophoneAccess> allCases<MicrophoneAccess>() {
    using A = MicrophoneAccess;
    static constexpr std::array cases{A::notDetermined, A::authorized, A::denied, A::restricted};
    return cases;
}

std::string summary(MicrophoneAccess access, CaptureKind kind) {
    // A kind other than microphone is worded as the camera.
    const bool microphone = kind == CaptureKind::microphone;
    const std::string word = microphone ? "microphone" : "camera";
    const std::string capitalised = microphone ? "Microphone" : "Camera";
    switch (access) {
    case MicrophoneAccess::notDetermined:
        return "Quillaro needs the " + word + " to " + (microphone ? "follow your voice" : "show a preview");
    case MicrophoneAccess::authorized: return capitalised + " access granted";
    case MicrophoneAccess::denied: return capitalised + " access is turned off for Quillaro";
    case MicrophoneAccess::restricted: return capitalised + " access is blocked by a system policy";
    }
    return {};
}

MicrophoneRemedy remedy(MicrophoneAccess access) {
    switch (access) {
    case MicrophoneAccess::notDetermined: return MicrophoneRemedy::prompt;
    case MicrophoneAccess::authorized: return MicrophoneRemedy::none;
    // Both refusals lead to the settings, although summary() tells them apart.
    case MicrophoneAccess::denied:
    case MicrophoneAccess::restricted: return MicrophoneRemedy::openSettings;
    }
    return MicrophoneRemedy::none;
}

std::optional<std::string> title(MicrophoneRemedy remedy) {
    switch (remedy) {
    case MicrophoneRemedy::none: return std::nullopt;
    case MicrophoneRemedy::prompt: return "Allow Microphone Access";
    case MicrophoneRemedy::openSettings: return "Open Sound Settings";
    }
    return std::nullopt;
}

}  // namespace quillaro
