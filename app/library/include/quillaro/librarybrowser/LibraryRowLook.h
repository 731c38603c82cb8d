#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "quillaro/core/ScriptItem.h"

namespace quillaro {

// What one row of the library outline shows, as the outline worked it out for the item.
struct LibraryRowFields {
    int depth = 0;
    bool isExpanded = false;
    bool isSelected = false;
    bool isDropTarget = false;
    bool hasUnsavedChanges = false;
    int takeCount = 0;
    bool isRenaming = false;

    bool operator==(const LibraryRowFields&) const = default;
};

// A row's looks, as plain rules: sizes in points.
namespace LibraryRowLook {

inline constexpr int height = 32;
inline constexpr int spacing = 1;  // between rows
inline constexpr double cornerRadius = 7;
inline constexpr int trailingInset = 3;
inline constexpr int marksInset = 7;
inline constexpr int disclosureWidth = 22;
inline constexpr int disclosureHeight = 26;
inline constexpr int actionsWidth = 26;
inline constexpr int actionsHeight = 24;
inline constexpr int minimumGap = 4;  // between the name and the trailing area

// The row's fill, the first that applies.
enum class Fill { dropTarget, selected, hover, clear };
Fill fill(bool isDropTarget, bool isSelected, bool hovering);
double fillOpacity(Fill fill);  // of the strong colour; the hover fill has its own

// Where the disclosure group starts (folders), and where the name starts.
int disclosureStart(int depth);
int nameStart(const ScriptItem& item, int depth);
// The indent of a script's name, also the empty-folder row's text.
int scriptIndent(int depth);

// The trailing area, the first case that applies; nothing while renaming.
struct NoMarks {
    bool operator==(const NoMarks&) const = default;
};
struct ActionsMenu {
    bool operator==(const ActionsMenu&) const = default;
};
struct ChildCount {
    std::size_t count;
    bool operator==(const ChildCount&) const = default;
};
struct ScriptMarks {
    bool camera;
    bool unsavedRing;
    bool operator==(const ScriptMarks&) const = default;
};
using Trailing = std::variant<NoMarks, ActionsMenu, ChildCount, ScriptMarks>;
Trailing trailing(const ScriptItem& item, const LibraryRowFields& fields, bool hovering);

// The tooltip.
std::string help(const ScriptItem& item, bool hasUnsavedChanges, int takeCount);
// The disclosure button's accessible label.
std::string disclosureLabel(const ScriptItem& item, bool isExpanded);
// The actions menu's tooltip and accessible label.
std::string actionsLabel(const ScriptItem& item);

}  // namespace LibraryRowLook

}  // namespace quillaro
