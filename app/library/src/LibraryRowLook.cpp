/*
 * Decides how a library row looks and reads without painting it: which fill wins, where the name
 * starts, what stands at the trailing edge, and the help and label texts. Results depend on the
 * arguments and constants alone, so the functions can be called in any order.
 */
#include "quillaro/librarybrowser/LibraryRowLook.h"

#include "quillaro/librarybrowser/LibraryTexts.h"

namespace quillaro::LibraryRowLook {

Fill fill(bool isDropTarget, bool isSelected, bool hovering) {
    if (isDropTarget) return Fill::dropTarget;
    if (isSelected) return Fill::selected;
    if (hovering) return Fill::hover;
    return Fill::clear;
}

double fillOpacity(Fill fill) {
    switch (fill) {
        case Fill::dropTarget: return 0.18;
        case Fill::selected: return 0.14;
        // No accent tint for a hover; LibraryRow::paint draws it with the palette's own fill
        // colour.
        case Fill::hover:
        case Fill::clear: return 0;
    }
    return 0;
}

int disclosureStart(int depth) { return 4 + 16 * depth; }

// Depth 0 gives 30, depth 1 gives 36 and depth 2 gives 52; from depth 1 on this is 16 past
// disclosureStart.
int scriptIndent(int depth) { return depth <= 0 ? 30 : 36 + 16 * (depth - 1); }

int nameStart(const ScriptItem& item, int depth) {
    // The disclosure button, then the folder symbol with 2 before and 8 after it.
    if (item.isFolder()) return disclosureStart(depth) + disclosureWidth + 2 + 16 + 8;
    return scriptIndent(depth);
}

Trailing trailing(const ScriptItem& item, const LibraryRowFields& fields, bool hovering) {
    if (fields.isRenaming) return NoMarks{};
    if (hovering) return ActionsMenu{};
    if (item.isFolder()) {
        // Counts direct children, not what nested folders hold; a folder with none shows nothing
        // rather than 0.
        if (item.children && !item.children->empty()) return ChildCount{item.children->size()};
        return NoMarks{};
    }
    if (fields.takeCount < 1 && !fields.hasUnsavedChanges) return NoMarks{};
    return ScriptMarks{fields.takeCount >= 1, fields.hasUnsavedChanges};
}

// A script with unsaved changes and 3 takes reads: lead and name, unsaved changes, the count, the
// rename hint, joined by a full stop and a space. A take count below 1 adds nothing.
std::string help(const ScriptItem& item, bool hasUnsavedChanges, int takeCount) {
    if (item.isFolder()) return std::string(texts::folderHelpLead) + item.name + std::string(texts::folderHelpTail);
    std::string text = std::string(texts::scriptHelpLead) + item.name;
    const auto part = [&](std::string_view piece) {
        text += ". ";
        text += piece;
    };
    if (hasUnsavedChanges) part(texts::unsavedChanges);
    if (takeCount == 1) part(texts::oneRecording);
    if (takeCount > 1) part(std::to_string(takeCount) + std::string(texts::recordingsAfterCount));
    part(texts::doubleClickToRename);
    return text + ".";
}

std::string disclosureLabel(const ScriptItem& item, bool isExpanded) {
    return std::string(isExpanded ? texts::collapseLead : texts::expandLead) + item.name;
}

std::string actionsLabel(const ScriptItem& item) { return std::string(texts::moreActionsLead) + item.name; }

}  // namespace quillaro::LibraryRowLook
