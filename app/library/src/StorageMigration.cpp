/*
 * Passes the current storage folder, the standard user defaults and the standard places to the
 * shared migrations' conditional run.
 */
#include "quillaro/librarybrowser/StorageMigration.h"

#include "quillaro/library/Migrations.h"

namespace quillaro {

void StorageMigration::runOnce() {
    StorageMigrations::shared().runIfNeeded(StorageFolder::current(), UserDefaults::standard(),
                                            MigrationPlaces::standard());
}

}  // namespace quillaro
