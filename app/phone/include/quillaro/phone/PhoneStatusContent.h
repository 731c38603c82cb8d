#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/link/LinkPath.h"
#include "quillaro/link/RemoteCamera.h"
#include "quillaro/link/TransferProgress.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// What the phone status line says: whether the phone can take (its dot green), the status, the
// picture timing and the furthest copy when there are any, and the phone's warnings in order.
struct PhoneStatusContent {
    bool ready = false;
    std::string status;
    std::optional<std::string> picture;
    std::optional<std::string> copy;
    std::vector<std::string> warnings;

    static PhoneStatusContent of(const std::optional<std::string>& notReadyReason, const RemoteCamera& camera,
                                 std::optional<LinkPath> path, std::optional<int> latency, std::optional<int> jitter,
                                 const std::map<Uuid, TransferProgress>& copies);
};

// Seconds as minutes and seconds with abbreviated units, zero units left out: "2 min, 5 sec".
std::string shortDuration(int seconds);

}  // namespace quillaro
