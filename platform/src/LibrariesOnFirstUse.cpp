/*
 * Opens shared libraries when a function is first asked for and searches them in the order listed.
 * The member function keeps the handles for later calls, while the static one opens the libraries
 * at each call. No handle is closed here, so the addresses found stay valid.
 */
#include "quillaro/platform/LibrariesOnFirstUse.h"

#include <dlfcn.h>

namespace quillaro {
namespace {

std::vector<void*> openAll(const std::vector<std::string>& libraries, const LibrariesOnFirstUse::Failure& failure) {
    std::vector<void*> handles;
    for (const std::string& library : libraries) {
        // RTLD_NOW makes unresolved symbols fail here and not in a later call.
        void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) failure(::dlerror());
        handles.push_back(handle);
    }
    return handles;
}

void* find(const std::vector<void*>& handles, const char* name, const LibrariesOnFirstUse::Failure& failure) {
    for (void* handle : handles) {
        if (void* found = ::dlsym(handle, name)) return found;
    }
    failure(std::string("no function ") + name);
    return nullptr;
}

}  // namespace

LibrariesOnFirstUse::LibrariesOnFirstUse(std::vector<std::string> names, Failure failure)
    : names_(std::move(names)), failure_(std::move(failure)) {}

void LibrariesOnFirstUse::open() {
    std::lock_guard guard(lock_);
    // If failure throws, handles_ stays empty and the next call tries again.
    if (handles_.empty()) handles_ = openAll(names_, failure_);
}

void* LibrariesOnFirstUse::function(const char* name) {
    open();
    return find(handles_, name, failure_);
}

bool LibrariesOnFirstUse::loaded() {
    std::lock_guard guard(lock_);
    return !handles_.empty();
}

void* LibrariesOnFirstUse::function(const char* name, const std::vector<std::string>& libraries,
                                    const Failure& failure) {
    return find(openAll(libraries, failure), name, failure);
}

}  // namespace quillaro
