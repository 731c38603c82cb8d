#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "quillaro/core/ScriptItem.h"

namespace quillaro {

// Searches and walks over a tree of library items. Tree order is depth-first pre-order; a
// folder without a children list counts as empty.
struct LibraryTree {
    LibraryTree() = delete;

    // The first item with the id, anywhere in the tree.
    static std::optional<ScriptItem> find(std::string_view id, const std::vector<ScriptItem>& items);
    // The containing folder's id ("a//b" has the parent "a"); nothing for a top-level id.
    static std::optional<std::string> parentID(std::string_view id);
    // The folder a new item goes into: a selected folder itself, a selected script's folder;
    // nothing (the top level) without a selection that is in the tree.
    static std::optional<std::string> insertionFolder(const std::optional<std::string>& selected,
                                                      const std::vector<ScriptItem>& items);
    // The remembered script when it is still a script in the tree, else the first script.
    static std::optional<ScriptItem> scriptToOpen(const std::optional<std::string>& remembered,
                                                  const std::vector<ScriptItem>& items);
    static std::optional<ScriptItem> firstScript(const std::vector<ScriptItem>& items);
    // The folders above the item that are in the tree, outermost first.
    static std::vector<ScriptItem> ancestors(std::string_view id, const std::vector<ScriptItem>& items);
    // Items whose name contains the trimmed text (case-insensitively) stay whole; other folders
    // stay only with their matching descendants. An empty text changes nothing.
    static std::vector<ScriptItem> filtered(const std::vector<ScriptItem>& items, std::string_view text);
    static std::vector<std::string> folderIDs(const std::vector<ScriptItem>& items);
    // Whether id lies strictly inside ancestor, judged on the text alone.
    static bool isDescendant(std::string_view id, std::string_view ancestor);
    // The outline's rows: tree order, entering only the expanded folders.
    static std::vector<std::string> visibleIDs(const std::vector<ScriptItem>& items,
                                               const std::unordered_set<std::string>& expanded);
    // The row `step` rows away from id, clamped to the outline; the first row when id is absent
    // or hidden; nothing for an empty outline.
    static std::optional<std::string> neighbour(const std::optional<std::string>& id, std::int64_t step,
                                                const std::vector<ScriptItem>& items,
                                                const std::unordered_set<std::string>& expanded);
};

}  // namespace quillaro
