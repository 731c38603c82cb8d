#pragma once

#include <QObject>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "quillaro/core/ScriptItem.h"

namespace quillaro {

// The view state the sidebar, its outline and its rows share: which folders are open, the
// rename in progress, the folder under a drag, whether a drag is over the top level, and the
// search text. Never persisted; each signal fires only on a real change.
class SidebarState : public QObject {
    Q_OBJECT
public:
    using IDs = std::unordered_set<std::string>;

    const IDs& expanded() const { return expanded_; }
    const std::optional<std::string>& renamingID() const { return renamingID_; }
    const std::string& draftName() const { return draftName_; }
    const std::optional<std::string>& dropTarget() const { return dropTarget_; }
    bool rootTargeted() const { return rootTargeted_; }
    const std::string& query() const { return query_; }

    void toggle(const std::string& folder);
    void expand(const std::vector<std::string>& folders);
    // Opens the rename field on the item, with its name as the text. A field open on another
    // item hears renameStarting first, and commits its own text for its own item.
    void startRename(const ScriptItem& item);
    void setDraftName(std::string text);
    void endRename();
    void setQuery(std::string query);

    // A drag entering a folder row marks it; leaving clears the mark only while it is still
    // that row's, so a late exit from the row before keeps the new mark.
    void dragEntered(const std::string& folder);
    void dragExited(const std::string& folder);
    void setRootTargeted(bool targeted);
    // Every drop on the sidebar ends both drag marks.
    void dropped();

signals:
    void renameStarting();
    void expandedChanged();
    void renamingChanged();
    void dropTargetChanged();
    void rootTargetedChanged();
    void queryChanged();

private:
    IDs expanded_;
    std::optional<std::string> renamingID_;
    std::string draftName_;
    std::optional<std::string> dropTarget_;
    bool rootTargeted_ = false;
    std::string query_;
};

namespace SidebarRules {

// The folders to open for a search: every folder of the filtered tree.
std::vector<std::string> foldersForSearch(const std::vector<ScriptItem>& tree, std::string_view query);
// The folders above the selection, outermost first; none without one.
std::vector<std::string> foldersToReveal(const std::optional<std::string>& selection,
                                         const std::vector<ScriptItem>& tree);
// The id a drop carries: the first line of the dropped text.
std::string droppedID(std::string_view text);

}  // namespace SidebarRules

}  // namespace quillaro
