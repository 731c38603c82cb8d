#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "quillaro/core/ScriptItem.h"
#include "quillaro/core/TextChange.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/library/LibraryWriter.h"
#include "quillaro/library/Recording.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/library/ScriptVersion.h"
#include "quillaro/library/VersionStore.h"
#include "quillaro/platform/UserDefaults.h"

namespace quillaro {

class DirectoryWatcher;
class UnversionedAnswers;
struct HistoryStamp;

// The one observable object through which the application sees the script library: the tree,
// the selection, the open script's text with its debounced saving, the selected script's
// versions, every script's recordings, the scripts changed since their newest version, the last
// deletion and the last failure. Confined to the main thread; each signal fires only when its
// value really changed. It never shows alerts: failures become its failure text.
class LibraryStore : public QObject {
    Q_OBJECT

public:
    using RecordingScan = std::unordered_map<std::string, std::vector<Recording>>;

    // What the store reaches outside the library; the defaults are the real ones.
    struct Services {
        std::shared_ptr<Timeline> timeline;
        UserDefaults* defaults = nullptr;
        // The recordings folder's tagged files by script identity; called off the main thread.
        std::function<RecordingScan(const std::filesystem::path&)> scanRecordings;

        static Services real();
    };

    static constexpr auto saveDelay = std::chrono::milliseconds(500);
    static constexpr std::string_view lastOpenScriptKey = "lastOpenScript";
    static constexpr std::string_view legacyScriptKey = "script";

    // Opens the library: migrations, the legacy import, the welcome script, the last open script
    // and the folder watcher, in that order. Never fails; failures land in failure().
    explicit LibraryStore(ScriptLibrary library, Services services = Services::real(), QObject* parent = nullptr);
    ~LibraryStore() override;

    const std::vector<ScriptItem>& items() const { return items_; }
    const std::string& text() const { return text_; }
    // Whether the text is the open script's as another program last rewrote it (read by a
    // reload from disk), rather than as it was opened, edited or restored here.
    bool textRewritten() const { return rewritten_; }
    const std::optional<std::string>& failure() const { return failure_; }
    void setFailure(std::optional<std::string> failure);
    const std::optional<std::string>& selection() const { return selection_; }
    void setSelection(std::optional<std::string> selection);
    const std::vector<ScriptVersion>& history() const { return history_; }
    const std::optional<ScriptVersion>& currentVersion() const { return currentVersion_; }
    const std::set<std::string>& unversioned() const { return unversioned_; }
    const std::map<std::string, std::vector<Recording>>& recordings() const { return recordings_; }
    const std::optional<ScriptVersion>& selectedVersion() const { return selectedVersion_; }
    void setSelectedVersion(std::optional<ScriptVersion> version);
    const std::optional<std::string>& selectedVersionText() const { return selectedVersionText_; }
    const std::optional<Deletion>& lastDeletion() const { return lastDeletion_; }
    void setLastDeletion(std::optional<Deletion> deletion);

    const ScriptLibrary& library() const { return library_; }
    // The clock the store's own waits run on, for the views' waits beside them.
    const std::shared_ptr<Timeline>& timeline() const { return services_.timeline; }
    const VersionStore& versions() const { return versions_; }
    // The selection's item anywhere in the tree; nothing when it names none.
    std::optional<ScriptItem> selectedItem() const;
    // The file of an item: the root for an empty id.
    std::filesystem::path location(const ScriptItem& item) const;
    // Whether an edit of the script still waits to be written (a failed write keeps it waiting).
    bool hasPendingEdit(const std::string& id) const;

    // The open script.
    void edit(std::string text);
    // The open script, by one change of its text (a key of the editor): nothing else is copied.
    void edit(const TextChange& change);
    // Writes every waiting edit now.
    void save();
    void loadSelected();
    void rememberSelection();
    void refreshHistory();
    void collectUnversioned(const std::vector<ScriptItem>& tree, std::set<std::string>& into) const;

    // The tree. The operations that answer nothing report failures in failure(); rename, move
    // and remove throw to their callers.
    void newScript(const std::optional<std::string>& folder);
    // A new empty script of that name (made unique in the folder), opened; nothing, with the
    // failure text set, when the library could not create it.
    std::optional<ScriptItem> createScript(const std::string& name, const std::optional<std::string>& folder);
    void newFolder(const std::optional<std::string>& folder);
    void duplicate(const ScriptItem& item);
    void rename(const ScriptItem& item, const std::string& name);
    void move(const ScriptItem& item, const std::optional<std::string>& folder);
    // The outline's drop: by id, refusing a drop onto the item itself or into its own subtree.
    void move(const std::string& id, const std::optional<std::string>& folder);
    void deleteItem(const ScriptItem& item);
    void remove(const ScriptItem& item, bool reselect);
    void undoDelete();

    // Versions of the selected script, and recordings.
    bool saveVersion(const std::string& label);
    bool snapshot(const std::string& id, const std::string& label);
    // Whether the version's text is now the open text: false when nothing changed (no script,
    // an unreadable snapshot, or the text being replaced could not be kept first).
    bool restoreVersion(const ScriptVersion& version);
    void deleteVersion(const ScriptVersion& version);
    void renameVersion(const ScriptVersion& version, const std::string& label, const std::string& id);
    // Scans the folder off the main thread; a scan that a later call overtakes is dropped.
    QCoro::Task<> refreshRecordings(std::filesystem::path folder);
    // The script's identity, made and tagged when it has none; nothing for a folder.
    std::optional<std::string> identity(const ScriptItem& item) const;

    // Changes on disk.
    void startWatching();
    void reloadFromDisk();

    // First start.
    void importLegacyScript();
    void seedWelcomeScript();

signals:
    void itemsChanged();
    void textChanged();
    void failureChanged();
    void selectionChanged();
    void historyChanged();
    void currentVersionChanged();
    void unversionedChanged();
    void recordingsChanged();
    void selectedVersionChanged();
    void selectedVersionTextChanged();
    void lastDeletionChanged();

private:
    // An edit not yet on disk: the script (with its identity, so it is found again when another
    // process renamed it), the text to write, and the file's text as the store last knew it, so
    // that a text another process wrote meanwhile is kept as a version before it is replaced.
    // The open script's edit writes the open text (text_) and holds none of its own until that
    // text is replaced or its write failed, so that a key copies no text.
    struct PendingEdit {
        ScriptTarget target;
        std::optional<std::string> text;
        std::shared_ptr<const std::string> known;
    };
    class SaveTask;

    template <class T>
    void assign(T& field, T value, void (LibraryStore::*changed)());
    void reload();
    void recomputeUnversioned();
    void scheduleSave();
    LibraryWriter writer() const { return LibraryWriter{library_, versions_}; }
    void write(const PendingEdit& edit, const std::string& text) const;
    // The open script's edit waits to be written, with the open text.
    void waitToWrite();
    // Waiting edits of the open text (but the script `besides`) take a copy of it, before that
    // text is replaced.
    void keepOpenEdit(const std::optional<std::string>& besides = std::nullopt);
    void assignText(std::string text);
    // Creates an item (a new script, folder or copy), then opens it.
    std::optional<ScriptItem> createAndSelect(const std::function<ScriptItem()>& create);
    void followRenamed(const std::string& from, const std::string& to);
    // Selects the open script where its identity is now when `items` no longer list it; whether
    // the selection moved (its signal is the caller's to send).
    bool followOpenScript(const std::vector<ScriptItem>& items);
    void dropPendingInside(const std::string& id);
    void setDiskText(const ScriptItem& item, std::string text);

    ScriptLibrary library_;
    VersionStore versions_;
    Services services_;

    std::vector<ScriptItem> items_;
    std::string text_;
    bool rewritten_ = false;
    std::optional<std::string> failure_;
    std::optional<std::string> selection_;
    std::vector<ScriptVersion> history_;
    std::optional<ScriptVersion> currentVersion_;
    std::set<std::string> unversioned_;
    std::map<std::string, std::vector<Recording>> recordings_;
    std::optional<ScriptVersion> selectedVersion_;
    std::optional<std::string> selectedVersionText_;
    std::optional<Deletion> lastDeletion_;

    std::unique_ptr<SaveTask> saveTask_;
    std::vector<PendingEdit> pending_;
    // The selected script's file text as last read or written here.
    std::optional<std::pair<std::string, std::shared_ptr<const std::string>>> diskText_;
    // The open script's identity, when it has one, so that it is found again after a rename.
    std::optional<std::string> openIdentity_;
    std::unique_ptr<UnversionedAnswers> answers_;
    // What history_ and currentVersion_ were last read from.
    std::unique_ptr<HistoryStamp> historyRead_;
    std::uint64_t recordingsScan_ = 0;
    DirectoryWatcher* watcher_ = nullptr;
};

}  // namespace quillaro
