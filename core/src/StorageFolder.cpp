/*
 * Takes the storage folder's name from an environment variable, and keeps the shipping name when
 * the variable is unset or nothing is left of it after trimming.
 */
#include "quillaro/core/StorageFolder.h"

#include <cstdlib>

#include "LibraryNamingText.h"

namespace quillaro {

StorageFolder::StorageFolder(const std::optional<std::string_view>& declared) : name(shipping) {
    if (!declared) return;
    std::string trimmed = naming::trimmingSpacesAndTabs(*declared);
    if (!trimmed.empty()) name = std::move(trimmed);
}

StorageFolder StorageFolder::current() {
    const char* declared = std::getenv(std::string(infoKey).c_str());
    if (!declared) return StorageFolder();
    return StorageFolder(std::string_view(declared));
}

}  // namespace quillaro
