#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "quillaro/core/TelemetryEvent.h"
#include "quillaro/display/ReadingStage.h"
#include "quillaro/editor/EditorRules.h"
#include "quillaro/editor/ScriptTextView.h"
#include "quillaro/takes/TakeActions.h"

class QSplitter;
class QStackedWidget;

namespace quillaro {

class AIStore;
class CameraFeed;
class CuelineDisplayController;
class CuelineSession;
class CuelineSettings;
class EditorToolbar;
class EmptyPage;
class LibrarySidebar;
class LibraryStore;
class ClapControl;
class Recorder;
class ScriptPage;
class ScriptPaneHeader;
class SidePaneRow;
class TakeBar;
class TakeController;
class Timeline;

// The main window's content: the library sidebar beside the page column (the script page or the
// empty page, under a header while an AI draft exists) and the side panes. It keeps the session
// loaded with the open script's text, refreshes the recordings, and while reading runs in the
// window hides the sidebar and the toolbar and lays the reading stage over the page column.
class ScriptEditorView : public QWidget {
    Q_OBJECT

public:
    struct Stores {
        CuelineSession* session = nullptr;
        CuelineDisplayController* controller = nullptr;
        CuelineSettings* settings = nullptr;
        LibraryStore* store = nullptr;
        // Its draft brings the header above the page.
        AIStore* ai = nullptr;
        CameraFeed* camera = nullptr;
        Recorder* recorder = nullptr;
        TakeController* take = nullptr;
        std::function<void(const TelemetryEvent&)> analytics;
        std::shared_ptr<Timeline> timeline;
        // The app's double-clap control; none for no ear on the take bar.
        ClapControl* claps = nullptr;
    };
    using Columns = EditorRules::Columns;

    explicit ScriptEditorView(Stores stores, QWidget* parent = nullptr);
    ~ScriptEditorView() override;

    // Installed by the main window as its toolbar.
    EditorToolbar* toolbar() const { return toolbar_; }
    QString breadcrumb() const { return breadcrumb_; }
    QString title() const { return title_; }

    Columns columns() const { return columns_.columns; }
    void setColumns(Columns columns);
    bool readingInWindow() const;
    void readFrom(int utf16Offset);
    void stopReading();
    TakeActions takeActions() const;

    LibrarySidebar* sidebar() const { return sidebar_; }
    QSplitter* splitter() const { return splitter_; }
    ScriptPage* page() const { return page_; }
    EmptyPage* emptyPage() const { return empty_; }
    // Above the page while the AI store holds a draft.
    ScriptPaneHeader* draftHeader() const { return header_; }
    ReadingStage* stage() const { return stage_; }
    TakeBar* takeBar() const { return takeBar_; }
    // The side panes beside the page: other modules host their panes here by kind.
    SidePaneRow* paneRow() const { return panes_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followSelection();
    void followDraft();
    void followText();
    void followCount();
    // An edit of the user on the page.
    void edited(const TextChange& change);
    void followHighlight();
    void followReading();
    void followPanes();
    void hostPanes();
    void refreshRecordings();
    void placeStage();
    void placeTakeBar();
    void applyColumns();
    ScriptTextView::Values pageValues() const;

    Stores s_;
    EditorRules::ColumnState columns_;
    bool reading_ = false;
    bool appeared_ = false;
    // While the page's own edit reaches the store.
    bool typing_ = false;
    // The last count shown for the open text, kept while only typing changed it since.
    std::optional<int> heldWords_;
    // The script the page shows: a count held for it is no other script's.
    std::string shownScript_;
    QString title_;
    QString breadcrumb_;
    EditorToolbar* toolbar_;
    QSplitter* splitter_;
    LibrarySidebar* sidebar_;
    QWidget* pageColumn_;
    ScriptPaneHeader* header_;
    QWidget* headerRule_;
    QStackedWidget* pages_;
    ScriptPage* page_;
    EmptyPage* empty_;
    QWidget* detail_;
    SidePaneRow* panes_;
    QPointer<ReadingStage> stage_;
    TakeBar* takeBar_;
    // Where the keyboard was before the stage took it.
    QPointer<QWidget> focusBeforeReading_;
};

}  // namespace quillaro
