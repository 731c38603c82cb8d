/*
 * Finds the speech models on disk and tells whether there is room for another. The searches start
 * from ModelStore::modelsDirectory and read the file system anew at each call, so nothing here is
 * cached. A data folder that is unknown or cannot be opened counts as holding no models. The
 * inventory's list feeds the installation state, while the disk space functions work from the
 * approximate download size.
 */
#include "quillaro/engine/SpeechModelStore.h"

#include <sys/stat.h>

#include "quillaro/core/FreeSpace.h"
#include "quillaro/engine/SpeechModel.h"
#include "quillaro/platform/XdgFolders.h"

namespace quillaro {
namespace fs = std::filesystem;

namespace {

constexpr const char* modelExtension = ".psmodel";

bool isHidden(const fs::path& p) {
    const auto name = p.filename().string();
    return !name.empty() && name.front() == '.';
}

// Uses lstat, so a symbolic link counts as 0 instead of its target's size.
std::int64_t allocatedBytes(const fs::path& p) {
    struct stat info {};
    if (::lstat(p.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return 0;
    }
    // POSIX systems such as Linux count st_blocks in 512-byte units whatever the file system's
    // block size: a 5,000-byte file in two 4 KiB blocks has 16 units, so 8,192 bytes.
    return static_cast<std::int64_t>(info.st_blocks) * 512;
}

}  // namespace

std::optional<fs::path> ModelStore::modelsDirectory() {
    const auto data = xdg::dataHome();
    if (data.empty()) {
        return std::nullopt;
    }
    return data / "Quillaro" / "Speech Models";
}

std::int64_t ModelStore::size(const fs::path& folder) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) {
        return 0;
    }
    std::int64_t total = 0;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        if (isHidden(it->path())) {
            if (it->is_directory(error)) {
                // Skipping the entry alone would still descend into a hidden folder and count its
                // files.
                it.disable_recursion_pending();
            }
            continue;
        }
        total += allocatedBytes(it->path());
    }
    return total;
}

std::vector<ModelEntry> ModelInventory::installedEncoders() {
    std::vector<ModelEntry> entries;
    const auto folder = ModelStore::modelsDirectory();
    if (!folder) {
        return entries;
    }
    std::error_code error;
    fs::recursive_directory_iterator it(*folder, fs::directory_options::skip_permission_denied, error);
    if (error) {
        return entries;
    }
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        const auto& path = it->path();
        if (isHidden(path)) {
            if (it->is_directory(error)) {
                it.disable_recursion_pending();
            }
            continue;
        }
        if (path.extension() == modelExtension) {
            // A model is one entry, so the walk stays out of it; ModelStore::size makes its own
            // walk for the total.
            it.disable_recursion_pending();
            entries.push_back(ModelEntry{path.filename().string(), ModelStore::size(path)});
        }
    }
    return entries;
}

ModelInstallState ModelInventory::state(SpeechModel model) {
    return ModelInstallation::state(asset(model), installedEncoders());
}

std::optional<fs::path> ModelInventory::location(SpeechModel model) {
    const auto folder = ModelStore::modelsDirectory();
    if (!folder) {
        return std::nullopt;
    }
    const auto marker = asset(model).marker;
    std::error_code error;
    fs::recursive_directory_iterator it(*folder, fs::directory_options::skip_permission_denied, error);
    if (error) {
        return std::nullopt;
    }
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        const auto& path = it->path();
        // The marker may stand anywhere in the name, and the result is the folder holding the
        // match, not the match itself.
        if (path.extension() == modelExtension && path.filename().string().find(marker) != std::string::npos) {
            return path.parent_path();
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> DiskSpace::availableBytes(const fs::path& at) {
    // The model folder may not exist before the first installation: ask its nearest folder.
    fs::path probe = at;
    std::error_code error;
    // With only /a existing, /a/b/c is tried as /a/b/c, /a/b and then /a. The parent of the root
    // is the root itself, which the check inside stops on.
    while (!probe.empty() && !fs::exists(probe, error)) {
        const auto parent = probe.parent_path();
        if (parent == probe) {
            break;
        }
        probe = parent;
    }
    return FreeSpace::bytes(probe);
}

std::optional<std::int64_t> DiskSpace::availableBytes() {
    const auto folder = ModelStore::modelsDirectory();
    if (!folder) {
        return std::nullopt;
    }
    return availableBytes(*folder);
}

bool DiskSpace::hasRoom(SpeechModel model) {
    const auto free = availableBytes();
    // Unknown free space counts as enough, so a failed query does not block an installation.
    if (!free) {
        return true;
    }
    // The margin is 1.6 times the download: 9,880,081 bytes need more than about 15.8 MB free,
    // 36,994,466 more than about 59.2 MB.
    return static_cast<double>(*free) > 1.6 * static_cast<double>(approximateDownloadBytes(model));
}

}  // namespace quillaro
