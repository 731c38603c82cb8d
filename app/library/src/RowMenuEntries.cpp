/*
 * Builds a row's menu as a list of entries and finds the folder that belongs to a row: the item
 * itself or its parent. The list depends on the item's kind, its place in the tree and the
 * recording count, which matters only for scripts. Nothing is carried out here; an entry pairs a
 * command with its title and flags.
 */
#include "quillaro/librarybrowser/RowMenuEntries.h"

#include "quillaro/core/LibraryTree.h"
#include "quillaro/librarybrowser/LibraryTexts.h"

namespace quillaro::RowMenuEntries {

std::vector<RowMenuEntry> of(const ScriptItem& item, std::size_t recordingCount) {
    using Command = RowMenuEntry::Command;
    const auto entry = [](Command command, std::string_view title) { return RowMenuEntry{command, std::string(title)}; };
    const RowMenuEntry divider{};

    std::vector<RowMenuEntry> entries{
        entry(Command::newScriptHere, texts::newScriptHere),
        entry(Command::newFolderHere, texts::newFolderHere),
        divider,
        entry(Command::rename, texts::rename),
    };
    if (!item.isFolder()) {
        entries.push_back(entry(Command::duplicate, texts::duplicate));
        // The divider goes in only when a recording entry follows, so that two dividers never
        // meet; a count of 1 adds one entry, 2 or more add two.
        if (recordingCount > 0) entries.push_back(divider);
        if (recordingCount == 1) entries.push_back(entry(Command::showRecording, texts::showRecording));
        if (recordingCount >= 2) {
            entries.push_back(entry(Command::showLatestRecording, texts::showLatestRecording));
            entries.push_back(entry(Command::showAllRecordings, std::string(texts::showAllBefore) +
                                                                    std::to_string(recordingCount) +
                                                                    std::string(texts::showAllAfter)));
        }
    }
    entries.push_back(divider);
    auto toTop = entry(Command::moveToTopLevel, texts::moveToTopLevel);
    // An item without a parent is at the top already, so the entry stays in the list but is
    // disabled.
    toTop.enabled = LibraryTree::parentID(item.id).has_value();
    entries.push_back(std::move(toTop));
    entries.push_back(divider);
    auto remove = entry(Command::deleteItem, texts::deleteItem);
    remove.destructive = true;
    entries.push_back(std::move(remove));
    return entries;
}

std::optional<std::string> folderHere(const ScriptItem& item) {
    if (item.isFolder()) return item.id;
    return LibraryTree::parentID(item.id);
}

}  // namespace quillaro::RowMenuEntries
