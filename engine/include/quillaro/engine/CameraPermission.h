#pragma once

#include <vector>

#include "quillaro/core/MicrophoneAccess.h"
#include "quillaro/engine/CameraDevice.h"

namespace quillaro {

// Whether the cameras may be used. Linux asks nobody: access is what the device nodes allow.
struct CameraPermission {
    CameraPermission() = delete;

    static MicrophoneAccess current(CameraSystem& system) { return system.access(); }
    // Nothing is left undecided to ask about, so this reads the state again.
    static MicrophoneAccess request(CameraSystem& system) { return system.access(); }

    // From the errno of opening each camera node (0 for success): denied when some node refused
    // for want of rights and none opened, authorized otherwise (also with no camera at all).
    static MicrophoneAccess fromOpenResults(const std::vector<int>& errors);
};

}  // namespace quillaro
