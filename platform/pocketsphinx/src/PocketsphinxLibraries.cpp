/*
 * Looks up PocketSphinx functions by name and turns failures into PocketsphinxMissing. One shared
 * loader, built on first use, serves the default list; a lookup with its own list goes past that
 * loader.
 */
#include "quillaro/pocketsphinx/PocketsphinxLibraries.h"

#include "quillaro/platform/LibrariesOnFirstUse.h"

namespace quillaro::pocketsphinx {
namespace {

void missing(const std::string& detail) { throw PocketsphinxMissing(detail); }

LibrariesOnFirstUse& libraries() {
    static LibrariesOnFirstUse libraries(libraryNames(), missing);
    return libraries;
}

}  // namespace

// libpocketsphinx depends on libsphinxbase, the first entry.
std::vector<std::string> libraryNames() { return {"libsphinxbase.so.3", "libpocketsphinx.so.3"}; }

void* function(const char* name) { return libraries().function(name); }

void* function(const char* name, const std::vector<std::string>& libraries) {
    return LibrariesOnFirstUse::function(name, libraries, missing);
}

bool loaded() { return libraries().loaded(); }

}  // namespace quillaro::pocketsphinx
