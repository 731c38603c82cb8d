#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "quillaro/platform/UserDefaults.h"

namespace quillaro {

// The two sharing switches as quillaro-mcp reads them once at start: whether assistants may
// use the scripts, and whether they may change them too. A snapshot; it writes nothing.
struct Preferences {
    // The application's identifier, which names its preferences domain.
    static constexpr std::string_view bundleID = "com.tovanely.Quillaro";

    bool isEnabled = false;
    bool allowsWrites = false;  // only ever true when isEnabled is

    // The process's own standard domain when the running program is the application, else the
    // domain opened by name.
    static std::shared_ptr<const UserDefaults> defaults(std::string_view bundleID,
                                                        std::optional<std::string_view> running);

    // No domain, absent keys and values that are no booleans all read as false.
    explicit Preferences(const UserDefaults* defaults);
};

}  // namespace quillaro
