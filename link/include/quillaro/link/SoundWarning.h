#pragma once

#include <string_view>

namespace quillaro {

// The phone side's warning that a take will have no sound at all.
struct SoundWarning {
    static constexpr std::string_view message = "This take will have no sound.";

    // True when the camera settings the phone will film with do not record sound (pass their
    // recordsSound) and no computer is connected to give its own sound.
    static bool needed(bool settingsRecordSound, bool macConnected) {
        return !settingsRecordSound && !macConnected;
    }
};

}  // namespace quillaro
