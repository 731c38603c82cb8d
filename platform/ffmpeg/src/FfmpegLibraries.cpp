/*
 * Builds FFmpeg's library file names from the header versions and keeps one LibrariesOnFirstUse
 * for the process, which open, loaded and the one-argument lookup share; failures reach callers as
 * FfmpegMissing.
 */
#include "quillaro/ffmpeg/FfmpegLibraries.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

#include "quillaro/platform/LibrariesOnFirstUse.h"

namespace quillaro::ffmpeg {
namespace {

// For example, "libavcodec" with major 61 gives "libavcodec.so.61", the ABI those headers
// describe.
std::string soname(const char* library, int major) { return std::string(library) + ".so." + std::to_string(major); }

void missing(const std::string& detail) { throw FfmpegMissing(detail); }

LibrariesOnFirstUse& libraries() {
    static LibrariesOnFirstUse libraries(libraryNames(), missing);
    return libraries;
}

}  // namespace

std::vector<std::string> libraryNames() {
    // Dependencies come before their dependents: libavutil serves the other four, and libavformat
    // needs libavcodec.
    return {soname("libavutil", LIBAVUTIL_VERSION_MAJOR), soname("libswresample", LIBSWRESAMPLE_VERSION_MAJOR),
            soname("libswscale", LIBSWSCALE_VERSION_MAJOR), soname("libavcodec", LIBAVCODEC_VERSION_MAJOR),
            soname("libavformat", LIBAVFORMAT_VERSION_MAJOR)};
}

void open() { libraries().open(); }

void* function(const char* name) { return libraries().function(name); }

// Bypasses the shared instance; the parameter hides libraries() here.
void* function(const char* name, const std::vector<std::string>& libraries) {
    return LibrariesOnFirstUse::function(name, libraries, missing);
}

bool loaded() { return libraries().loaded(); }

}  // namespace quillaro::ffmpeg
