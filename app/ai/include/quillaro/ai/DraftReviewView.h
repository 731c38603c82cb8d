#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include <string>

#include "quillaro/ai/AIViewRules.h"
#include "quillaro/core/DiffLine.h"

class QStackedWidget;

namespace quillaro {

class AIStore;
class DiffView;
class KitLabel;
class LibraryStore;
class ProgressSpinner;
class SegmentedSwitch;
class SmallButton;

// The Draft tab's editor: the store's draft, set only when it differs from what the editor
// already holds, and each edit handed back once, with its no-break spaces kept.
class DraftEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DraftEditor(QWidget* parent = nullptr);
    // The text as the user sees it, line feeds between lines, U+00A0 kept (toPlainText turns it
    // into a space).
    std::string text() const;
    void showDraft(const std::string& draft);

signals:
    void edited(const std::string& text);

private:
    std::string shown_;
    bool setting_ = false;
};

// Where the user meets a draft: its title and counts, the difference from the open script or the
// draft's text to edit, and what to do with it. The script is untouched until Append, Replace or
// Save as New Script; every action is one call on the store. Under the header, once the draft
// no longer streams, the store's status says how the draft ended (failed, stopped).
class DraftReviewView : public QWidget {
    Q_OBJECT
public:
    enum class Tab { diff, draft };

    DraftReviewView(AIStore& ai, LibraryStore& store, QWidget* parent = nullptr);

    Tab tab() const { return tab_; }
    void setTab(Tab tab);
    bool hasScriptText() const;
    // The open script's text when it has some, else nothing to compare with.
    std::string base() const;
    const DiffSummary& summary() const { return summary_; }
    AIViewRules::ReviewControls controls() const;

    void saveAsNewScript();

    KitLabel* title() const { return title_; }
    ProgressSpinner* spinner() const { return spinner_; }
    SmallButton* stopButton() const { return stop_; }
    KitLabel* summaryText() const { return summaryText_; }
    // Whether the counts and the tabs stand on a second line of the header.
    bool headerWrapped() const { return headerWrapped_; }
    SegmentedSwitch* tabs() const { return tabs_; }
    KitLabel* statusText() const { return status_; }
    DiffView* diff() const { return diff_; }
    DraftEditor* editor() const { return editor_; }
    SmallButton* discardButton() const { return discard_; }
    SmallButton* appendButton() const { return append_; }
    SmallButton* replaceButton() const { return replace_; }
    SmallButton* saveAsNewButton() const { return saveAsNew_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeHeader();
    void compare();
    void showCounts();

    AIStore& ai_;
    LibraryStore& store_;
    Tab tab_ = Tab::diff;
    std::string comparedBase_;
    std::string comparedDraft_;
    bool compared_ = false;
    DiffSummary summary_;

    QWidget* header_ = nullptr;
    QWidget* trailing_ = nullptr;
    bool headerWrapped_ = false;
    KitLabel* title_;
    ProgressSpinner* spinner_;
    SmallButton* stop_;
    KitLabel* summaryText_;
    SegmentedSwitch* tabs_;
    QWidget* statusLine_;
    KitLabel* status_;
    QStackedWidget* pages_;
    DiffView* diff_;
    DraftEditor* editor_;
    SmallButton* discard_;
    SmallButton* append_;
    SmallButton* replace_;
    SmallButton* saveAsNew_;
};

}  // namespace quillaro
