#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "quillaro/core/ScriptItem.h"
#include "quillaro/library/Recording.h"
#include "quillaro/librarybrowser/LibraryRowLook.h"

namespace quillaro {

// One row of the outline: an item, or the placeholder under an expanded empty folder. The item
// points into the tree the rows were made from, which must outlive them.
struct OutlineRow {
    const ScriptItem* item = nullptr;  // none for the placeholder
    int depth = 0;

    bool isPlaceholder() const { return item == nullptr; }
};

// What the outline reads to decide each row's fields: the store's and the sidebar's state.
struct OutlineInputs {
    const std::optional<std::string>& selection;
    const std::set<std::string>& unversioned;
    const std::map<std::string, std::vector<Recording>>& recordings;
    const std::unordered_set<std::string>& expanded;
    const std::optional<std::string>& renamingID;
    const std::optional<std::string>& dropTarget;
};

namespace OutlineRows {

// The tree flattened depth first, entering the expanded folders; an expanded folder without
// children brings the placeholder one level deeper.
std::vector<OutlineRow> visible(const std::vector<ScriptItem>& tree, const std::unordered_set<std::string>& expanded);
LibraryRowFields fields(const ScriptItem& item, int depth, const OutlineInputs& inputs);
// The height of a list of rows, their spacing included.
int height(std::size_t rows);
// The row at a height inside the list; nothing in the spacing or past the end.
std::optional<std::size_t> rowAt(int y, std::size_t rows);
int top(std::size_t row);

}  // namespace OutlineRows

}  // namespace quillaro
