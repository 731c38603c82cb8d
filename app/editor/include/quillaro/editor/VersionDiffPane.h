#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

#include "quillaro/core/DiffLine.h"
#include "quillaro/library/ScriptVersion.h"

class QVBoxLayout;

namespace quillaro {

class DiffLinesView;
class KitLabel;
class LatestDiff;
class LibraryStore;
class PaneHeader;
class PaneHeaderButton;
class RestoreConfirmation;
class RevealBox;
class SmallButton;

// The editor's comparison side pane: what changed from one saved version (older) to the script's
// text now (newer), line by line, with the counts of lines added and removed, and Restore after
// a confirmation. It compares the store's selected version, follows every change of the texts
// and of the current version, and closes itself by clearing the selection. Long texts are
// compared on a worker thread: the rows and counts then follow when the diff is ready, and a diff
// overtaken by a newer change is never shown.
class VersionDiffPane : public QWidget {
    Q_OBJECT
public:
    // `version` is the store's selected version when the pane is made; the pane then follows
    // the selection while one is set.
    VersionDiffPane(LibraryStore& store, ScriptVersion version, QWidget* parent = nullptr);
    ~VersionDiffPane() override;

    const ScriptVersion& version() const { return version_; }
    bool confirming() const { return confirming_; }
    // The compared lines, and their counts (nothing while the version cannot be read).
    const std::vector<DiffLine>& lines() const { return lines_; }
    const std::optional<DiffSummary>& summary() const { return summary_; }
    // Whether a diff is still being computed for the latest change.
    bool comparing() const;
    // Whether the counts and the restore button show.
    bool showsCounts() const;
    bool offersRestore() const;

    // The header's close button, and the confirmation's answers.
    void close();
    void askToRestore();
    void cancelRestore();
    void restore();

    PaneHeader* header() const { return header_; }
    PaneHeaderButton* closeButton() const { return close_; }
    KitLabel* labelText() const { return label_; }
    KitLabel* dateText() const { return date_; }
    KitLabel* addedText() const { return added_; }
    KitLabel* removedText() const { return removed_; }
    QWidget* counts() const { return counts_; }
    SmallButton* restoreButton() const { return restore_; }
    RestoreConfirmation* confirmation() const { return confirmation_; }
    RevealBox* confirmationBox() const { return confirmationBox_; }
    // The rows while the version can be read, else nothing.
    DiffLinesView* rows() const { return rows_; }
    QWidget* unreadable() const { return unreadable_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void compare();
    // The newest comparison's lines, or none when the version cannot be read.
    void show(std::optional<std::vector<DiffLine>> lines);
    void showSummary();

    QPointer<LibraryStore> store_;
    ScriptVersion version_;
    LatestDiff* diff_;
    bool confirming_ = false;
    std::vector<DiffLine> lines_;
    std::optional<DiffSummary> summary_;
    // The rows of another version come in with an entrance once they are made.
    bool arriving_ = false;

    QVBoxLayout* column_;
    PaneHeader* header_;
    PaneHeaderButton* close_;
    KitLabel* label_;
    KitLabel* date_;
    QWidget* counts_;
    KitLabel* added_;
    KitLabel* removed_;
    SmallButton* restore_;
    RestoreConfirmation* confirmation_;
    RevealBox* confirmationBox_;
    DiffLinesView* rows_ = nullptr;
    QWidget* unreadable_;
};

}  // namespace quillaro
