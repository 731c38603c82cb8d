/*
 * Turns the library tree into the flat list of visible rows, gathers what each row shows, and
 * converts between row numbers and vertical pixels. A row points at an item inside the tree given
 * to visible, so that tree must outlive the rows and stay unchanged while they are used. Heights,
 * tops and hit tests share one pitch and so agree.
 */
#include "quillaro/librarybrowser/OutlineRows.h"

namespace quillaro::OutlineRows {

namespace {

constexpr int pitch = LibraryRowLook::height + LibraryRowLook::spacing;

void flatten(const std::vector<ScriptItem>& items, int depth, const std::unordered_set<std::string>& expanded,
             std::vector<OutlineRow>& out) {
    for (const auto& item : items) {
        out.push_back({&item, depth});
        if (!item.isFolder() || !expanded.contains(item.id)) continue;
        if (item.children && !item.children->empty()) {
            flatten(*item.children, depth + 1, expanded, out);
        } else {
            // An open folder with no children, or no child list at all, gets a row without an
            // item, one level deeper.
            out.push_back({nullptr, depth + 1});
        }
    }
}

}  // namespace

std::vector<OutlineRow> visible(const std::vector<ScriptItem>& tree, const std::unordered_set<std::string>& expanded) {
    std::vector<OutlineRow> rows;
    flatten(tree, 0, expanded, rows);
    return rows;
}

LibraryRowFields fields(const ScriptItem& item, int depth, const OutlineInputs& in) {
    LibraryRowFields f;
    f.depth = depth;
    f.isExpanded = in.expanded.contains(item.id);
    f.isSelected = in.selection == item.id;
    f.isDropTarget = in.dropTarget == item.id;
    f.hasUnsavedChanges = in.unversioned.contains(item.id);
    if (!item.isFolder()) {
        const auto found = in.recordings.find(item.id);
        if (found != in.recordings.end()) f.takeCount = static_cast<int>(found->second.size());
    }
    f.isRenaming = in.renamingID == item.id;
    return f;
}

// No spacing follows the last row: three rows make 3 * 33 - 1 = 98.
int height(std::size_t rows) { return rows == 0 ? 0 : static_cast<int>(rows) * pitch - LibraryRowLook::spacing; }

std::optional<std::size_t> rowAt(int y, std::size_t rows) {
    // Division rounds toward zero, so without this -1 would land on row 0.
    if (y < 0) return std::nullopt;
    const auto row = static_cast<std::size_t>(y / pitch);
    if (row >= rows || y % pitch >= LibraryRowLook::height) return std::nullopt;
    return row;
}

int top(std::size_t row) { return static_cast<int>(row) * pitch; }

}  // namespace quillaro::OutlineRows
