/*
 * Carries preferences and stored files from an earlier name over to the current one, leaving
 * whatever the new place already has. StorageMigrations starts the steps once per process and only
 * for the shipping storage; a flag in the defaults keeps each step from repeating at later starts.
 */
#include "quillaro/library/Migrations.h"

#include "quillaro/library/DirectoryMerge.h"
#include "quillaro/platform/XdgFolders.h"

namespace quillaro {

namespace {

// Sets the keys of the earlier domain's document that the defaults lack; nothing when that
// document is missing or not an object.
void copyPreferences(const std::filesystem::path& folder, std::string_view domain, UserDefaults& defaults) {
    const auto earlier = UserDefaults(folder, std::string(domain)).dictionary();
    if (earlier.empty()) return;
    defaults.update([&](Json& document) {
        for (const auto& [key, value] : earlier.items()) {
            // Present keys win: earlier values a=1, b=2 merged into b=3 give a=1, b=3.
            if (!document.contains(key)) document[key] = value;
        }
    });
}

}  // namespace

MigrationPlaces MigrationPlaces::standard() { return {xdg::dataHome(), UserDefaults::standardFolder()}; }

void ContainerMigration::runIfNeeded(std::string_view, UserDefaults& defaults) noexcept {
    try {
        if (defaults.boolValue(flag) == true) return;
        defaults.set(flag, true);
    } catch (const std::exception&) {
        // Tried again at the next start.
    }
}

void RenameMigration::runIfNeeded(std::string_view previousFolder, std::string_view folder,
                                  std::string_view previousBundleID, UserDefaults& defaults,
                                  const MigrationPlaces& places) noexcept {
    try {
        if (defaults.boolValue(flag) == true) return;
        // Set before the work, so a copy or merge that fails below is not tried again.
        defaults.set(flag, true);
    } catch (const std::exception&) {
        return;  // without its flag it would run again at every start
    }
    try {
        copyPreferences(places.preferencesFolder, previousBundleID, defaults);
    } catch (const std::exception&) {
    }
    // Has its own try block, so a failed copy of the preferences doesn't hold back the files.
    // Nothing may escape either block, since the function is noexcept.
    try {
        DirectoryMerge::move(places.dataHome / previousFolder, places.dataHome / folder);
    } catch (const std::exception&) {
    }
}

StorageMigrations& StorageMigrations::shared() {
    static StorageMigrations migrations;
    return migrations;
}

void StorageMigrations::runIfNeeded(const StorageFolder& storage, UserDefaults& defaults,
                                    const MigrationPlaces& places) {
    // Callers arriving meanwhile wait until the first has finished; later calls do nothing,
    // whatever their arguments. A storage that isn't shipping uses up the one run too.
    std::call_once(once_, [&] {
        if (!storage.isShipping()) return;
        ContainerMigration::runIfNeeded(previousBundleID, defaults);
        RenameMigration::runIfNeeded(previousFolder, StorageFolder::shipping, previousBundleID, defaults, places);
    });
}

}  // namespace quillaro
