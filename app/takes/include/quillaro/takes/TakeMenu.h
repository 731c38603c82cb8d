#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillaro/takes/TakeFacts.h"

namespace quillaro {

// One item of a take row's menu; the context menu and the more-actions menu hold the same items.
struct TakeMenuEntry {
    enum class Command { open, reveal, revealOriginals, revealCutout, copyChapters, rename, moveToTrash };

    std::optional<Command> command;  // none for the divider
    std::string title;
    bool destructive = false;

    bool isDivider() const { return !command; }
    bool operator==(const TakeMenuEntry&) const = default;
};

namespace TakeMenu {

// The items for a take as its facts stand: the optional ones only where there is something to show
// or copy.
std::vector<TakeMenuEntry> entries(const TakeFacts& facts);

}  // namespace TakeMenu

}  // namespace quillaro
