#pragma once

#include <exception>
#include <string_view>

#include "quillaro/platform/UserDefaults.h"

namespace quillaro {

// A yes-or-no setting of the defaults: `fallback` while it is unset, of another type or unreadable.
inline bool storedFlag(const UserDefaults& defaults, std::string_view key, bool fallback) {
    try {
        return defaults.boolValue(key).value_or(fallback);
    } catch (const std::exception&) {
        return fallback;
    }
}

}  // namespace quillaro
