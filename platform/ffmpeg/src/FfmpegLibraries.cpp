#include "quillaro/ffmpeg/FfmpegLibraries.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

namespace quillaro::ffmpeg {
namespace {

std::string soname(const char* library, int major) { return std::string(library) + ".so." + std::to_string(major); }

// Each library opened in dependency order, and kept for the life of the process.
std::vector<void*> openAll(const std::vector<std::string>& libraries) {
    std::vector<void*> handles;
    for (const std::string& library : libraries) {
        void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) throw FfmpegMissing(::dlerror());
        handles.push_back(handle);
    }
    return handles;
}

void* find(const std::vector<void*>& handles, const char* name) {
    for (void* handle : handles) {
        if (void* found = ::dlsym(handle, name)) return found;
    }
    throw FfmpegMissing(std::string("no function ") + name);
}

std::atomic<bool> opened{false};

// The process's libraries, opened on the first call; a failed opening is tried again on the next.
const std::vector<void*>& handles() {
    static std::mutex mutex;
    static std::vector<void*> handles;
    std::lock_guard lock(mutex);
    if (handles.empty()) {
        handles = openAll(libraryNames());
        opened = true;
    }
    return handles;
}

}  // namespace

std::vector<std::string> libraryNames() {
    return {soname("libavutil", LIBAVUTIL_VERSION_MAJOR), soname("libswresample", LIBSWRESAMPLE_VERSION_MAJOR),
            soname("libswscale", LIBSWSCALE_VERSION_MAJOR), soname("libavcodec", LIBAVCODEC_VERSION_MAJOR),
            soname("libavformat", LIBAVFORMAT_VERSION_MAJOR)};
}

void open() { handles(); }

void* function(const char* name) { return find(handles(), name); }

void* function(const char* name, const std::vector<std::string>& libraries) { return find(openAll(libraries), name); }

bool loaded() { return opened; }

}  // namespace quillaro::ffmpeg
