/*
 * Judges access from errno values of open attempts, 0 meaning opened: one success outweighs
 * refusals, and an empty list or other errors count as authorized.
 */
#include "quillaro/engine/CameraPermission.h"

#include <algorithm>
#include <cerrno>

namespace quillaro {

MicrophoneAccess CameraPermission::fromOpenResults(const std::vector<int>& errors) {
    const bool anyOpened = std::any_of(errors.begin(), errors.end(), [](int e) { return e == 0; });
    const bool anyRefused =
        std::any_of(errors.begin(), errors.end(), [](int e) { return e == EACCES || e == EPERM; });
    return anyRefused && !anyOpened ? MicrophoneAccess::denied : MicrophoneAccess::authorized;
}

}  // namespace quillaro
