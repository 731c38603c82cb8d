/*
 * Answers questions about a tree of library items held as nested vectors: finding an item,
 * choosing where to insert or what to open, filtering, and moving through the visible rows. Ids
 * are slash-separated paths, so parents and descendants are worked out from the id text alone,
 * while lookups walk the tree depth first. The public functions return copies and leave the given
 * tree unchanged; the helpers above them pass pointers or append to a shared output vector to
 * avoid copying at each level.
 */
#include "quillaro/core/LibraryTree.h"

#include <algorithm>

#include "LibraryNamingText.h"
#include "quillaro/core/Text.h"

namespace quillaro {
namespace {

// The result points into items, so it is valid only while that vector is alive and unmodified.
const ScriptItem* findIn(std::string_view id, const std::vector<ScriptItem>& items) {
    for (const auto& item : items) {
        if (item.id == id) return &item;
        if (item.children) {
            if (const auto* found = findIn(id, *item.children)) return found;
        }
    }
    return nullptr;
}

// Depth first in display order: a script inside an earlier folder wins over a later one at the top
// level.
const ScriptItem* firstScriptIn(const std::vector<ScriptItem>& items) {
    for (const auto& item : items) {
        if (item.kind == ScriptItem::Kind::script) return &item;
        if (item.children) {
            if (const auto* found = firstScriptIn(*item.children)) return found;
        }
    }
    return nullptr;
}

std::optional<ScriptItem> copyOf(const ScriptItem* item) {
    if (!item) return std::nullopt;
    return *item;
}

std::string searchKey(std::string_view text) { return text::canonicalForm(text::foldCase(text::canonicalForm(text))); }

// A matching item is kept whole, with children that do not match themselves. An item that does not
// match survives only if something below it does, and then with just those children. With key "b",
// a folder "ab" keeps everything, while a folder "x" holding "b1" and "c" keeps only "b1".
std::vector<ScriptItem> filterBy(const std::vector<ScriptItem>& items, const std::string& key) {
    std::vector<ScriptItem> result;
    for (const auto& item : items) {
        if (searchKey(item.name).find(key) != std::string::npos) {
            result.push_back(item);
        } else if (item.children) {
            auto children = filterBy(*item.children, key);
            if (!children.empty()) {
                ScriptItem kept = item;
                kept.children = std::move(children);
                result.push_back(std::move(kept));
            }
        }
    }
    return result;
}

void collectFolders(const std::vector<ScriptItem>& items, std::vector<std::string>& out) {
    for (const auto& item : items) {
        if (item.isFolder()) out.push_back(item.id);
        if (item.children) collectFolders(*item.children, out);
    }
}

// Children follow their parent directly, giving the order of the rows from top to bottom. An
// expanded folder inside a collapsed one is not reached, so its children stay out.
void collectVisible(const std::vector<ScriptItem>& items, const std::unordered_set<std::string>& expanded,
                    std::vector<std::string>& out) {
    for (const auto& item : items) {
        out.push_back(item.id);
        if (item.children && expanded.contains(item.id)) collectVisible(*item.children, expanded, out);
    }
}

}  // namespace

std::optional<ScriptItem> LibraryTree::find(std::string_view id, const std::vector<ScriptItem>& items) {
    return copyOf(findIn(id, items));
}

// Empty pieces are dropped and the rest joined again, so "a//b/c" gives "a/b". An id with a single
// piece, such as "a", lies at the top level and has no parent.
std::optional<std::string> LibraryTree::parentID(std::string_view id) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= id.size()) {
        std::size_t end = id.find('/', start);
        if (end == std::string_view::npos) end = id.size();
        if (end > start) pieces.push_back(id.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.size() < 2) return std::nullopt;
    std::string parent;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (i) parent += '/';
        parent += pieces[i];
    }
    return parent;
}

// No value means the top level, or that nothing usable is selected. A selected script yields the
// folder that contains it.
std::optional<std::string> LibraryTree::insertionFolder(const std::optional<std::string>& selected,
                                                        const std::vector<ScriptItem>& items) {
    if (!selected) return std::nullopt;
    const auto* item = findIn(*selected, items);
    if (!item) return std::nullopt;
    if (item->isFolder()) return item->id;
    return parentID(item->id);
}

std::optional<ScriptItem> LibraryTree::scriptToOpen(const std::optional<std::string>& remembered,
                                                    const std::vector<ScriptItem>& items) {
    if (remembered) {
        const auto* item = findIn(*remembered, items);
        // A remembered id may be gone or now belong to a folder; both fall back to the first
        // script.
        if (item && item->kind == ScriptItem::Kind::script) return *item;
    }
    return firstScript(items);
}

std::optional<ScriptItem> LibraryTree::firstScript(const std::vector<ScriptItem>& items) {
    return copyOf(firstScriptIn(items));
}

std::vector<ScriptItem> LibraryTree::ancestors(std::string_view id, const std::vector<ScriptItem>& items) {
    std::vector<ScriptItem> result;
    for (auto parent = parentID(id); parent; parent = parentID(*parent)) {
        // The walk goes from the nearest parent upwards, and a parent absent from items is skipped
        // without ending it. The reverse below puts the outermost folder first.
        if (const auto* item = findIn(*parent, items)) result.push_back(*item);
    }
    std::reverse(result.begin(), result.end());
    return result;
}

std::vector<ScriptItem> LibraryTree::filtered(const std::vector<ScriptItem>& items, std::string_view text) {
    const std::string trimmed = naming::trimmingSpacesAndTabs(text);
    // An empty filter returns the whole tree, including folders without children.
    if (trimmed.empty()) return items;
    return filterBy(items, searchKey(trimmed));
}

std::vector<std::string> LibraryTree::folderIDs(const std::vector<ScriptItem>& items) {
    std::vector<std::string> result;
    collectFolders(items, result);
    return result;
}

// The slash check keeps siblings with a common prefix apart: "a/bc" starts with "a/b" but does not
// lie in it, while "a/b/c" does. An id is not its own descendant.
bool LibraryTree::isDescendant(std::string_view id, std::string_view ancestor) {
    return id != ancestor && id.size() > ancestor.size() && id.substr(0, ancestor.size()) == ancestor &&
           id[ancestor.size()] == '/';
}

std::vector<std::string> LibraryTree::visibleIDs(const std::vector<ScriptItem>& items,
                                                 const std::unordered_set<std::string>& expanded) {
    std::vector<std::string> result;
    collectVisible(items, expanded, result);
    return result;
}

std::optional<std::string> LibraryTree::neighbour(const std::optional<std::string>& id, std::int64_t step,
                                                  const std::vector<ScriptItem>& items,
                                                  const std::unordered_set<std::string>& expanded) {
    const auto rows = visibleIDs(items, expanded);
    if (rows.empty()) return std::nullopt;
    if (id) {
        const auto at = std::find(rows.begin(), rows.end(), *id);
        if (at != rows.end()) {
            const std::int64_t last = static_cast<std::int64_t>(rows.size()) - 1;
            // Steps past either end stop at the first or last row: with three rows, step 5 from
            // row 1 gives row 2.
            const std::int64_t target = std::clamp<std::int64_t>((at - rows.begin()) + step, 0, last);
            return rows[static_cast<std::size_t>(target)];
        }
    }
    // Without an id, or with one hidden in a collapsed folder, the step is ignored and the first
    // row is chosen.
    return rows.front();
}

}  // namespace quillaro
