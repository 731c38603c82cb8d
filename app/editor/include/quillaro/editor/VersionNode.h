#pragma once

#include <QString>

#include <functional>
#include <string>

#include "quillaro/library/ScriptVersion.h"

namespace quillaro {

class VersionDateFormat;

// One saved version in the history's time line: what the pane decides (the version and whether
// it is the selected, current and oldest one, and the four things the entry can ask for) and the
// entry's own short-lived state, which lives as long as the version's id stays in the list. The
// entry never calls the library store: it reports through its actions.
struct VersionNode {
    struct Actions {
        std::function<void()> select;
        std::function<void(const std::string&)> rename;
        std::function<void()> restore;
        std::function<void()> delete_;  // "delete" is a C++ keyword
    };

    // What the entry shows under its meta line.
    struct Controls {
        bool restoreButton = false;
        bool trash = false;
        bool confirmation = false;
        bool operator==(const Controls&) const = default;
    };

    ScriptVersion version;
    bool isSelected = false;
    bool isCurrent = false;
    bool isLast = false;
    Actions actions;
    bool renaming = false;
    std::string draftLabel;
    bool confirming = false;
    bool hovering = false;
    bool landed = false;

    static Controls controls(bool isSelected, bool isCurrent, bool confirming);
    Controls controls() const { return controls(isSelected, isCurrent, confirming); }
    // The "Current" badge: on the current version, except while its label is being edited.
    bool showsBadge() const { return isCurrent && !renaming; }
    // The date and the word count.
    QString metaLine(const VersionDateFormat& dates) const;
    // The label exactly as stored.
    QString label() const { return QString::fromStdString(version.label); }

    // A double click: the label editor opens on the present label.
    void beginRenaming();
    // The editor closes and its text goes to the pane untrimmed (the store trims it). The
    // actions may replace or drop this node: nothing of it is touched after one is called.
    void commitRename(const std::string& text);
    void cancelRenaming() { renaming = false; }
    // "Restore…", then either answer of the confirmation.
    void askToRestore() { confirming = true; }
    void confirmRestore();
    void cancelRestore() { confirming = false; }

    // Keeps the entry's own state from the node of the same version that this one replaces.
    void takeStateOf(const VersionNode& earlier);
};

}  // namespace quillaro
