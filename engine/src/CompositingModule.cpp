/*
 * Finds the compositing module in a shared library beside the engine's own and loads it when first
 * needed. A library or entry that cannot be had is reported by throwing CompositingMissing.
 */
#include "quillaro/engine/CompositingModule.h"

#include <dlfcn.h>

#include "quillaro/platform/LibrariesOnFirstUse.h"

namespace quillaro {
namespace {

using Entry = CompositingModule* (*)();

void missing(const std::string& detail) { throw CompositingMissing(detail); }

std::string modulePath(const std::filesystem::path& folder) { return (folder / CompositingModule::fileName).string(); }

// The folder of the engine's own library, where the module is built and installed beside it.
std::filesystem::path engineFolder() {
    // dladdr names the library containing this very function, wherever it is installed. On failure
    // the folder is empty and modulePath() yields the bare file name.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&engineFolder), &info) == 0 || !info.dli_fname) return {};
    return std::filesystem::path(info.dli_fname).parent_path();
}

LibrariesOnFirstUse& module() {
    static LibrariesOnFirstUse module({modulePath(engineFolder())}, missing);
    return module;
}

}  // namespace

CompositingModule::~CompositingModule() = default;

CompositingModule& CompositingModule::opened() {
    // Looked up once; if the lookup throws, the static stays uninitialised and the next call tries
    // again.
    static const auto entry = reinterpret_cast<Entry>(module().function(entryName));
    return *entry();
}

CompositingModule& CompositingModule::openedIn(const std::filesystem::path& folder) {
    return *reinterpret_cast<Entry>(LibrariesOnFirstUse::function(entryName, {modulePath(folder)}, missing))();
}

}  // namespace quillaro
