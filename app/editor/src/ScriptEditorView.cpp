/*
 * Assembles the editor window, with a library sidebar, a page column and a row of side panes, and
 * keeps it in step with the store, the session, the take and the settings. Control arrives mostly
 * as signals wired in the constructor, and the follow methods they lead to read the current state
 * afresh and push it into the widgets. Text typed on the page goes to the store and then to the
 * session, while text changed elsewhere is loaded whole. A reading in the window puts a stage over
 * the page column until it ends. This view hands the session text only from its first show on.
 */
#include "quillaro/editor/ScriptEditorView.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "quillaro/ai/AIStore.h"
#include "quillaro/core/LibraryTree.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/ReadingStage.h"
#include "quillaro/editor/EditorToolbar.h"
#include "quillaro/editor/EditorViewTexts.h"
#include "quillaro/editor/ScriptPage.h"
#include "quillaro/editor/ScriptPaneHeader.h"
#include "quillaro/editor/SidePaneRow.h"
#include "quillaro/editor/SoundPane.h"
#include "quillaro/editor/VersionDiffPane.h"
#include "quillaro/editor/VersionHistoryPane.h"
#include "quillaro/engine/CameraFeed.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/Recorder.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/FileReveal.h"
#include "quillaro/kit/Hairline.h"
#include "quillaro/librarybrowser/LibrarySidebar.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/takes/TakeBar.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {

namespace {

// Floor for the page and its panes together. The constructor raises it when the open panes need
// more: a minimum row of 610.2 gives 611, while one of 300 leaves 420.
constexpr int minimumDetailWidth = 420;

}  // namespace

ScriptEditorView::ScriptEditorView(Stores stores, QWidget* parent) : QWidget(parent), s_(std::move(stores)) {
    setObjectName(QStringLiteral("scriptEditor"));
    // The toolbar asks for the columns through a callback instead of being told them, so
    // applyColumns has to refresh it after each change.
    toolbar_ = new EditorToolbar(*s_.settings, *s_.camera, [this] { return columns_.columns; },
                                 [this](Columns c) { setColumns(c); }, this);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(1);
    outer->addWidget(splitter_);

    sidebar_ = new LibrarySidebar(*s_.store, splitter_);
    sidebar_->setMinimumWidth(190);
    sidebar_->setMaximumWidth(320);

    auto* detail = new QWidget(splitter_);
    detail_ = detail;
    detail->setMinimumWidth(minimumDetailWidth);
    // The filters are here for children that no layout fits to the column: eventFilter passes the
    // detail's width to the pane row, and sizes the stage and the take bar to the page column.
    detail->installEventFilter(this);
    auto* row = new QHBoxLayout(detail);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    pageColumn_ = new QWidget(detail);
    pageColumn_->installEventFilter(this);
    auto* columnLayout = new QVBoxLayout(pageColumn_);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    header_ = new ScriptPaneHeader(EditorViewTexts::untitledScript, pageColumn_);
    headerRule_ = new Hairline(pageColumn_);
    pages_ = new QStackedWidget(pageColumn_);
    columnLayout->addWidget(header_);
    columnLayout->addWidget(headerRule_);
    columnLayout->addWidget(pages_, 1);
    // pageValues() reads the stores and no widget, so it can run here while the header, panes and
    // take bar are still being put together.
    page_ = new ScriptPage(*s_.session, pageValues(), pages_);
    empty_ = new EmptyPage(pages_);
    pages_->addWidget(page_);
    pages_->addWidget(empty_);
    row->addWidget(pageColumn_, 1);
    panes_ = new SidePaneRow(*s_.settings, detail);
    row->addWidget(panes_);
    // The column widens the window rather than let a pane go under its minimum or over the page.
    connect(panes_, &SidePaneRow::minimumRowChanged, this, [this] {
        detail_->setMinimumWidth(std::max(minimumDetailWidth, int(std::ceil(panes_->minimumRow()))));
    });

    // The bar's callbacks hold the view weakly: one that runs after the view is gone answers false
    // instead of reaching into a dead object.
    QPointer<ScriptEditorView> self(this);
    TakeBar::Inputs bar{takeActions(), s_.claps,
                        [self](bool live) { return self && EditorRules::reachedScriptEnd(*self->s_.session, live); },
                        [self] { return self && self->stage_; }};
    bar.recorder = s_.recorder;
    bar.store = s_.store;
    takeBar_ = new TakeBar(std::move(bar), pageColumn_);
    // The bar lies over the foot of the page's text: the text keeps room for all of it.
    page_->text()->setMinimumHeight(TakeBar::height + 2 * TakeBar::shadowMargin);

    splitter_->addWidget(sidebar_);
    splitter_->addWidget(detail);
    // Index 1 is the detail, the second widget added. It is the one set to stretch as the window
    // grows; the sidebar starts at 220, inside its limits of 190 and 320.
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({220, 1000});

    // Both signals lead to the same method, because a rename or a move changes the title and
    // breadcrumb while the selection stays as it was.
    connect(s_.store, &LibraryStore::selectionChanged, this, &ScriptEditorView::followSelection);
    connect(s_.store, &LibraryStore::itemsChanged, this, &ScriptEditorView::followSelection);
    connect(s_.store, &LibraryStore::failureChanged, this, &ScriptEditorView::followText);
    connect(s_.ai, &AIStore::draftChanged, this, &ScriptEditorView::followDraft);
    connect(s_.store, &LibraryStore::textChanged, this, [this] {
        // A key's change is on the page and with the session already. Every other change of the
        // open text (opened, reloaded, restored, drafted) reaches the session whole: the newest
        // text once changes pause, and at once when anything acts on the session before that.
        if (typing_) return followCount();
        // The held count belongs to the text just replaced. With it gone, the status shows no
        // count until the session holds the new text.
        heldWords_.reset();
        if (appeared_) s_.session->loadSoon(s_.store->text());
        followText();
    });
    connect(s_.settings, &CuelineSettings::editorTextSizeChanged, this, &ScriptEditorView::followText);
    connect(s_.settings, &CuelineSettings::recordingsFolderChanged, this, [this] {
        // Before the first show a change of folder needs no work here, since showEvent reads the
        // setting as it stands by then.
        if (appeared_) refreshRecordings();
    });
    connect(s_.settings, &CuelineSettings::showCameraChanged, this, [this] {
        if (!s_.settings->showCamera()) s_.camera->stop();
    });
    // The session's text signals run followText as well as the store's, because the word count and
    // the highlight both come from the script the session has parsed.
    connect(s_.session, &CuelineSession::scriptChanged, this, &ScriptEditorView::followText);
    connect(s_.session, &CuelineSession::isTextPendingChanged, this, &ScriptEditorView::followText);
    connect(s_.session, &CuelineSession::cursorChanged, this, &ScriptEditorView::followHighlight);
    connect(s_.session, &CuelineSession::chapterChanged, this, &ScriptEditorView::followHighlight);
    // These signals cover what followReading looks at in the session, the take, the recorder and
    // the active display. Since it compares with the last known state, several of them for one
    // event do no harm.
    connect(s_.session, &CuelineSession::phaseChanged, this, &ScriptEditorView::followReading);
    connect(s_.session, &CuelineSession::isStartingChanged, this, &ScriptEditorView::followReading);
    connect(s_.take, &TakeStatus::phaseChanged, this, &ScriptEditorView::followReading);
    connect(s_.take, &TakeController::previewHiddenChanged, this, &ScriptEditorView::followReading);
    connect(s_.recorder, &Recorder::isRecordingChanged, this, &ScriptEditorView::followReading);
    connect(s_.controller, &CuelineDisplayController::activeDisplayChanged, this, &ScriptEditorView::followReading);

    // The braced list deduces a single type, so each signal in it must have the same signature. A
    // setting that followPanes reads needs its signal here, or the row keeps its old panes until
    // something else changes.
    for (auto changed : {&CuelineSettings::showAIChanged, &CuelineSettings::showCameraChanged,
                         &CuelineSettings::cameraDetachedChanged, &CuelineSettings::showSoundChanged,
                         &CuelineSettings::showHistoryChanged, &CuelineSettings::showInspectorChanged,
                         &CuelineSettings::aiWidthChanged, &CuelineSettings::versionWidthChanged,
                         &CuelineSettings::cameraWidthChanged, &CuelineSettings::soundWidthChanged,
                         &CuelineSettings::historyWidthChanged, &CuelineSettings::appearanceWidthChanged})
        connect(s_.settings, changed, this, &ScriptEditorView::followPanes);
    connect(s_.store, &LibraryStore::selectedVersionChanged, this, &ScriptEditorView::followPanes);
    connect(s_.take, &TakeController::previewHiddenChanged, this, &ScriptEditorView::followPanes);

    // Brings the widgets to the stores' present state, since the connections above report only
    // later changes. The panes' makers are registered before followPanes asks for any pane to
    // open.
    followSelection();  // and the text with it
    followDraft();
    hostPanes();
    followPanes();
    // Only records the state. followReading builds or removes the stage when its own answer
    // differs from this one.
    reading_ = readingInWindow();
}

// Registers a maker for each pane, not the pane itself. The version maker looks at the selection
// when it is called and returns null if no version is selected. The makers refer to the store
// directly, so it must outlive the row.
void ScriptEditorView::hostPanes() {
    LibraryStore& store = *s_.store;
    panes_->host(SidePane::version, [&store]() -> QWidget* {
        return store.selectedVersion() ? new VersionDiffPane(store, *store.selectedVersion()) : nullptr;
    });
    panes_->host(SidePane::history, [&store] { return new VersionHistoryPane(store); });
    // The sound pane closes by turning its setting off. followPanes, bound to that setting's
    // signal, then works out the row anew, so setting and row can't drift apart.
    QPointer<CuelineSettings> settings(s_.settings);
    panes_->host(SidePane::sound, [this, settings] {
        return new SoundPane(*s_.session, *s_.settings, *s_.recorder, *s_.take,
                             [settings] { if (settings) settings->setShowSound(false); },
                             RecordingControls::Services{FileReveal(), s_.timeline});
    });
}

// Takes a full snapshot of flags and widths and lets EditorRules choose the panes. No pane is
// opened or closed on its own, so whichever signal came first makes no difference to the result.
void ScriptEditorView::followPanes() {
    const CuelineSettings& st = *s_.settings;
    EditorRules::PaneFlags flags;
    flags.showAI = st.showAI();
    flags.hasSelectedVersion = s_.store->selectedVersion().has_value();
    flags.showCamera = st.showCamera();
    flags.cameraDetached = st.cameraDetached();
    flags.previewHidden = s_.take->previewHidden();
    flags.showSound = st.showSound();
    flags.showHistory = st.showHistory();
    flags.showInspector = st.showInspector();
    flags.aiWidth = st.aiWidth();
    flags.versionWidth = st.versionWidth();
    flags.cameraWidth = st.cameraWidth();
    flags.soundWidth = st.soundWidth();
    flags.historyWidth = st.historyWidth();
    flags.appearanceWidth = st.appearanceWidth();
    panes_->setOpen(EditorRules::visiblePanes(flags));
}

ScriptEditorView::~ScriptEditorView() = default;

// Builds the complete set of values on each call, so that a caller who only wants a new highlight
// also passes the current text, font size and callbacks.
ScriptTextView::Values ScriptEditorView::pageValues() const {
    ScriptTextView::Values values;
    values.text = s_.store->text();
    // The method is const, yet the callbacks have to call edited and readFrom on the view, hence
    // the cast. The weak pointer turns them into no-ops once the view is gone.
    QPointer<ScriptEditorView> view(const_cast<ScriptEditorView*>(this));
    values.edit = [view](const TextChange& change) { if (view) view->edited(change); };
    values.rewritten = s_.store->textRewritten();
    values.highlight = EditorRules::spokenWordRange(s_.take->barMode(*s_.session), s_.session->script(),
                                                    s_.session->cursor(), s_.session->chapter());
    values.fontSize = s_.settings->editorTextSize();
    values.onReadFrom = [view](int offset) { if (view) view->readFrom(offset); };
    return values;
}

// ScriptTextView calls this through the values' edit callback, after the page has already taken
// the change.
void ScriptEditorView::edited(const TextChange& change) {
    // Only the change goes on: the store and the session each make it in the text they hold. The
    // store first: whatever the session's news sets off reads the store's text as the page has it.
    typing_ = true;
    // The store's textChanged must arrive during this call, while typing_ is set. The handler then
    // only refreshes the count, and neither drops heldWords_ nor loads the whole text into the
    // session again.
    s_.store->edit(change);
    typing_ = false;
    // Changes made before the first show are not passed on, because showEvent loads the store's
    // whole text, these changes included.
    if (appeared_) s_.session->editSoon(change);
}

void ScriptEditorView::followSelection() {
    const std::optional<ScriptItem> item = s_.store->selectedItem();
    // Another script's count is none of this one's.
    if (!item || item->id != shownScript_) heldWords_.reset();
    // With nothing selected the id becomes the empty string. heldWords_ was compared with the old
    // id just above, so this line can't move up.
    shownScript_ = item ? item->id : std::string();
    title_ = QString::fromStdString(EditorRules::windowTitle(item));
    breadcrumb_ = QString::fromStdString(EditorRules::breadcrumb(item, s_.store->items()));
    header_->setName(item ? QString::fromStdString(item->name) : EditorViewTexts::untitledScript);
    // A folder counts as no script: its name still reaches the title and the header, but the empty
    // page is shown.
    if (item && !item->isFolder()) {
        page_->setTitle(QString::fromStdString(item->name));
        pages_->setCurrentWidget(page_);
    } else {
        empty_->setHasScripts(LibraryTree::firstScript(s_.store->items()).has_value());
        pages_->setCurrentWidget(empty_);
    }
    // window() returns the view itself while it has no window around it. title_ keeps the text, so
    // that showEvent can set it later.
    if (window() != this) window()->setWindowTitle(title_);
    toolbar_->setBreadcrumb(breadcrumb_);
    // Comes after heldWords_ has been settled above, so the count of the script just left can't
    // appear under the new one.
    followText();
}

void ScriptEditorView::followDraft() {
    // The draft is reviewed in the AI pane; the page stays editable under the header.
    const bool drafting = s_.ai->draft().has_value();
    header_->setVisible(drafting);
    headerRule_->setVisible(drafting);
}

// Cheap to call often: the text view compares before it replaces, so an unchanged text keeps its
// cursor and selection.
void ScriptEditorView::followText() {
    followCount();
    page_->status()->setFailure(s_.store->failure());
    page_->setValues(pageValues());
}

void ScriptEditorView::followCount() {
    // The session's count is the page's only while the session holds the very text shown (an
    // identical copy of another script included). While typing waits to reach it, the count last
    // shown for this text stays, unless it was "Empty": a text being typed into has words.
    if (!s_.session->isTextPending() && s_.session->fullText() == s_.store->text()) {
        heldWords_ = int(s_.session->script().words().size());
        page_->status()->setWords(heldWords_);
        return;
    }
    // A held 120 stays at 120. A held 0 becomes no count at all, and so does having nothing held.
    page_->status()->setWords(heldWords_ == 0 ? std::optional<int>() : heldWords_);
}

void ScriptEditorView::followHighlight() { page_->setValues(pageValues()); }

bool ScriptEditorView::readingInWindow() const {
    return EditorRules::readingInWindow(s_.take->barMode(*s_.session), s_.controller->activeDisplay());
}

// Built on demand from the stores: the take bar keeps one for itself, and readFrom uses another
// for a single call.
TakeActions ScriptEditorView::takeActions() const {
    return TakeActions{s_.session, s_.take, s_.controller, s_.settings, s_.analytics, s_.timeline};
}

// Replaces one member and leaves the rest of columns_ alone, since applyReadingColumns takes the
// whole value when a reading starts or ends.
void ScriptEditorView::setColumns(Columns columns) {
    columns_.columns = columns;
    applyColumns();
}

void ScriptEditorView::applyColumns() {
    sidebar_->setVisible(EditorRules::libraryShown(columns_.columns));
    toolbar_->refresh();
}

// Runs on many signals. The highlight and the stage's self view are brought up to date each time;
// the part after the comparison runs only when a reading in the window begins or ends.
void ScriptEditorView::followReading() {
    followHighlight();
    if (stage_) {
        // The self view needs a running recording that includes the camera, and gives way when the
        // camera pane is switched on or the preview is hidden.
        stage_->setShowsSelfView(s_.recorder->isRecording() &&
                                 s_.settings->effectiveRecordingMode() == RecordingMode::cameraAndSound &&
                                 !s_.settings->showCamera() && !s_.take->previewHidden());
    }
    const bool reading = readingInWindow();
    if (reading == reading_) return;
    // Stored before the work below, so that a nested call finds no difference and returns early.
    reading_ = reading;
    columns_ = EditorRules::applyReadingColumns(columns_, reading);
    applyColumns();
    toolbar_->setVisible(!reading);
    if (reading) {
        // Noted before the page is disabled and the stage takes the focus, and given back when the
        // reading ends.
        focusBeforeReading_ = QApplication::focusWidget();
        QPointer<ScriptEditorView> self(this);
        // No stop of its own: the take bar binds Esc in the window and stops through it.
        stage_ = new ReadingStage(*s_.session, *s_.settings, *s_.take, s_.timeline,
                                  {{}, [self] { if (self) self->s_.take->togglePreview(); }}, pageColumn_);
        // The page stays in place under the stage, and disabled it takes neither typing nor focus.
        pages_->setEnabled(false);
        placeStage();
        stage_->show();
        // The order counts: the bar is raised after the stage, or the stage would cover it.
        stage_->raise();
        takeBar_->raise();
        stage_->setFocus(Qt::OtherFocusReason);
        // A second pass now that stage_ exists, to set its self view. It stops at the comparison
        // with reading_, so the recursion goes one level deep.
        followReading();
    } else if (stage_) {
        // Enabled before the focus goes back, since a disabled widget can't take it.
        pages_->setEnabled(true);
        // Deleted later because this may run inside a call that began in the stage itself. stage_
        // is cleared at once, so the take bar's callback already reports no stage.
        stage_->deleteLater();
        stage_ = nullptr;
        if (focusBeforeReading_) focusBeforeReading_->setFocus(Qt::OtherFocusReason);
        focusBeforeReading_ = nullptr;
    }
}

void ScriptEditorView::refreshRecordings() {
    // Every call starts its own refresh; the store keeps the latest folder's answer.
    QPointer<LibraryStore> store(s_.store);
    // Store and folder are parameters, not captures: a coroutine copies its parameters into its
    // frame, whereas this temporary lambda and its captures die at the end of the statement, while
    // the refresh may still be waiting.
    [](QPointer<LibraryStore> store, std::filesystem::path folder) -> QCoro::Task<> {
        if (store) co_await store->refreshRecordings(folder);
    }(store, s_.settings->recordingsFolder());
}

// Called when the stage is made and at each resize of the column; with no stage it does nothing.
void ScriptEditorView::placeStage() {
    if (stage_) stage_->setGeometry(pageColumn_->rect());
}

void ScriptEditorView::placeTakeBar() { takeBar_->placeIn(pageColumn_->rect()); }

// Only watches: the geometry is already the new one when a Resize arrives, and the event goes on
// to its widget through the base class.
bool ScriptEditorView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == detail_ && event->type() == QEvent::Resize) panes_->setAvailable(detail_->width());
    if (watched == pageColumn_ && event->type() == QEvent::Resize) {
        placeStage();
        placeTakeBar();
    }
    return QWidget::eventFilter(watched, event);
}

// A running take is ended through its controller; in any other phase the session is stopped
// directly.
void ScriptEditorView::stopReading() {
    if (std::holds_alternative<take_phase::Running>(s_.take->phase()))
        s_.take->toggle();
    else
        s_.session->stop();
}

// Starts or moves the reading at a place on the page, counted in UTF-16 units as Qt counts text.
void ScriptEditorView::readFrom(int utf16Offset) {
    // The offset is the page's: the session must hold the text just typed.
    s_.session->settle();
    const bool atRest = !s_.take->barMode(*s_.session).isActive();
    // At rest the practice reads the whole script: leave the chapter first, so the offset maps
    // into the text the reading will follow.
    if (atRest) s_.session->focus(std::nullopt);
    const std::optional<int> token =
        EditorRules::readFromToken(utf16Offset, s_.session->script(), s_.session->chapter());
    // With no word to read from, nothing is sought or started, though at rest the chapter has been
    // left by now.
    if (!token) return;
    s_.session->seek(*token);
    s_.session->resumeFollowing();
    // A reading already under way only jumps to the new word; from rest, practice has to be
    // started as well.
    if (atRest) takeActions().practice();
}

void ScriptEditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can be shown many times, for instance after being hidden; the setup below belongs
    // to the first time only.
    if (appeared_) return;
    appeared_ = true;
    // followSelection may have run before the view had a window, so the title is set again now
    // that there is one. The key bindings wait for the window too.
    window()->setWindowTitle(title_);
    takeBar_->installKeys(window());
    placeTakeBar();
    takeBar_->raise();
    refreshRecordings();
    // A long script is parsed for following on a worker, so that the window shows first.
    s_.session->loadInBackground(s_.store->text());
}

}  // namespace quillaro
