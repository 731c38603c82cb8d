#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillaro {

// The labels the app, the AI assistant and the protocol server give to the versions they save.
enum class VersionReason { manual, beforeReplace, beforeAppend, beforeRestore };

std::string rawValue(VersionReason reason);
// Exactly the four labels as written; anything else gives nothing.
std::optional<VersionReason> versionReasonFromRawValue(std::string_view raw);

}  // namespace quillaro
