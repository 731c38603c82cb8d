/*
 * Ties recordings to scripts through a file tag holding the script's identity, and groups a
 * folder's recordings by it. scan() builds the groups from the tags on each call, so there is no
 * separate list to keep in step. A folder that can't be listed gives no groups.
 */
#include "quillaro/library/RecordingLink.h"

#include <algorithm>

#include "quillaro/library/FileTags.h"
#include "quillaro/platform/Files.h"

namespace quillaro {

namespace {
const std::string scriptTag = fileTagName(fileTagKey::script);
}

void RecordingLink::tag(const std::filesystem::path& recording, const std::string& scriptIdentity) {
    writeFileTag(recording, scriptTag, scriptIdentity);
}

std::optional<std::string> RecordingLink::script(const std::filesystem::path& recording) {
    return readFileTag(recording, scriptTag);
}

std::unordered_map<std::string, std::vector<Recording>> RecordingLink::scan(const std::filesystem::path& folder) {
    std::vector<files::DirectoryEntry> entries;
    try {
        entries = files::list(folder);
    } catch (const FileError&) {
        return {};
    }
    std::unordered_map<std::string, std::vector<Recording>> byScript;
    for (const auto& entry : entries) {
        auto identity = script(entry.path);
        // An entry without the tag belongs to no script and is left out.
        if (!identity) continue;
        // A folder has no file size.
        const auto bytes = entry.isDirectory ? 0 : static_cast<std::int64_t>(entry.size);
        byScript[*identity].push_back({entry.path, entry.modified, bytes});
    }
    for (auto& [identity, recordings] : byScript) {
        // Newest first; being stable, the sort keeps the listing order for equal times.
        std::stable_sort(recordings.begin(), recordings.end(),
                         [](const Recording& a, const Recording& b) { return a.recordedAt > b.recordedAt; });
    }
    return byScript;
}

}  // namespace quillaro
