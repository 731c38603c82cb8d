#pragma once

#include <filesystem>
#include <mutex>
#include <string_view>

#include "quillaro/core/StorageFolder.h"
#include "quillaro/platform/UserDefaults.h"

namespace quillaro {

// The folders the one-time migrations work in: the user's data folder ($XDG_DATA_HOME) and the
// folder of the user-defaults documents.
struct MigrationPlaces {
    std::filesystem::path dataHome;
    std::filesystem::path preferencesFolder;

    static MigrationPlaces standard();
};

// Earlier builds kept their data in a sandbox container. Linux has none, so this only records
// that there is nothing to bring out.
struct ContainerMigration {
    ContainerMigration() = delete;
    static constexpr std::string_view flag = "migratedOutOfContainer";

    static void runIfNeeded(std::string_view bundleID, UserDefaults& defaults) noexcept;
};

// Brings the data folder of the earlier name to the current one and copies the earlier
// preferences domain's settings that the current defaults lack. Runs once per user: its flag is
// set before anything else, so an interrupted run is not tried again.
struct RenameMigration {
    RenameMigration() = delete;
    static constexpr std::string_view flag = "adoptedShippingName";

    static void runIfNeeded(std::string_view previousFolder, std::string_view folder,
                            std::string_view previousBundleID, UserDefaults& defaults,
                            const MigrationPlaces& places) noexcept;
};

// Both migrations, in order, at most once for the life of the object, and only under the
// shipping storage folder name. The application uses shared() before it first reads the library
// or its settings.
class StorageMigrations {
public:
    static constexpr std::string_view previousBundleID = "com.brennovar.cueline";
    static constexpr std::string_view previousFolder = "Cueline";

    static StorageMigrations& shared();

    void runIfNeeded(const StorageFolder& storage, UserDefaults& defaults, const MigrationPlaces& places);

private:
    std::once_flag once_;
};

}  // namespace quillaro
