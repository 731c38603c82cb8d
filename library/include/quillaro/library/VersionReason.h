#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "quillaro/core/RawValue.h"

namespace quillaro {

// The labels the app, the AI assistant and the protocol server give to the versions they save.
enum class VersionReason { manual, beforeReplace, beforeAppend, beforeRestore };

std::string_view rawValue(VersionReason reason);
// Exactly the four labels as written; anything else gives nothing.
template <>
std::optional<VersionReason> fromRawValue<VersionReason>(std::string_view raw);
template <>
std::span<const VersionReason> allCases<VersionReason>();

}  // namespace quillaro
