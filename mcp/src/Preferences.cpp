/*
 * Picks the defaults store for a bundle identifier and reads the two switches from it; without a
 * store both keep their initial values.
 */
#include "quillaro/mcp/Preferences.h"

#include <string>

namespace quillaro {

std::shared_ptr<const UserDefaults> Preferences::defaults(std::string_view bundleID,
                                                          std::optional<std::string_view> running) {
    if (running && *running == bundleID) {
        // The shared standard domain lives for the whole process; nothing to release.
        return std::shared_ptr<const UserDefaults>(&UserDefaults::standard(), [](const UserDefaults*) {});
    }
    return std::make_shared<const UserDefaults>(UserDefaults::standardFolder(), std::string(bundleID));
}

Preferences::Preferences(const UserDefaults* defaults) {
    if (defaults == nullptr) return;
    isEnabled = defaults->boolValue("mcpEnabled").value_or(false);
    // Looked up only when isEnabled is true, so a stored mcpAllowsWrites has no effect on its own.
    if (isEnabled) allowsWrites = defaults->boolValue("mcpAllowsWrites").value_or(false);
}

}  // namespace quillaro
