#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/ScriptItem.h"

namespace quillaro {

// The entries of a row's menu, decided from the item alone and its number of recordings.
struct RowMenuEntry {
    enum class Command {
        newScriptHere,
        newFolderHere,
        rename,
        duplicate,
        showRecording,
        showLatestRecording,
        showAllRecordings,
        moveToTopLevel,
        deleteItem,
    };

    std::optional<Command> command;  // none for a divider
    std::string title;
    bool enabled = true;
    bool destructive = false;

    bool isDivider() const { return !command; }
    bool operator==(const RowMenuEntry&) const = default;
};

namespace RowMenuEntries {

std::vector<RowMenuEntry> of(const ScriptItem& item, std::size_t recordingCount);
// The folder a new item of the menu goes into: the folder itself, a script's folder, or none
// (the top level).
std::optional<std::string> folderHere(const ScriptItem& item);

}  // namespace RowMenuEntries

}  // namespace quillaro
