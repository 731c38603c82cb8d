#pragma once

#include <string>

#include "quillaro/core/SelectableDevice.h"

namespace quillaro {

// One camera of the computer the user can choose. Its identity is `id`, the key under which its
// adjustment is stored; equality compares all four fields.
struct CameraSource {
    std::string id;
    std::string name;
    bool isDefault = false;
    bool isContinuity = false;  // a phone used through the system's continuity camera

    bool operator==(const CameraSource&) const = default;
};

static_assert(SelectableDevice<CameraSource>);

}  // namespace quillaro
