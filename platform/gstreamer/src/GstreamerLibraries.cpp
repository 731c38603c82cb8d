/*
 * Holds GStreamer's library names and the one LibrariesOnFirstUse that the forwarding functions'
 * lookups share, turning failures into GstreamerMissing.
 */
#include "quillaro/gstreamer/GstreamerLibraries.h"

#include "quillaro/platform/LibrariesOnFirstUse.h"

namespace quillaro::gstreamer {
namespace {

void missing(const std::string& detail) { throw GstreamerMissing(detail); }

LibrariesOnFirstUse& libraries() {
    static LibrariesOnFirstUse libraries(libraryNames(), missing);
    return libraries;
}

}  // namespace

std::vector<std::string> libraryNames() {
    // Fixed names, since GStreamer keeps one soname throughout its 1.x series; the core comes
    // first because the others depend on it.
    return {"libgstreamer-1.0.so.0", "libgstbase-1.0.so.0", "libgstvideo-1.0.so.0", "libgstapp-1.0.so.0"};
}

void* function(const char* name) { return libraries().function(name); }

void* function(const char* name, const std::vector<std::string>& libraries) {
    return LibrariesOnFirstUse::function(name, libraries, missing);
}

bool loaded() { return libraries().loaded(); }

}  // namespace quillaro::gstreamer
