// The store's state: selection, the open script's loading, its version list and the set of
// scripts changed since their newest version.

#include "quillaro/librarybrowser/LibraryStore.h"

#include "LibraryStorePrivate.h"
#include "HistoryStamp.h"
#include "SaveTask.h"
#include "UnversionedAnswers.h"
#include "quillaro/library/RecordingLink.h"
#include "quillaro/librarybrowser/DirectoryWatcher.h"

namespace quillaro {

// The scan function captures nothing and takes the folder as its argument, because
// refreshRecordings runs it on a worker thread.
LibraryStore::Services LibraryStore::Services::real() {
    return Services{Timeline::system(), &UserDefaults::standard(),
                    [](const std::filesystem::path& folder) { return RecordingLink::scan(folder); }};
}

// Defined here because the store holds HistoryStamp, SaveTask and UnversionedAnswers through smart
// pointers, and deleting them needs their full types.
LibraryStore::~LibraryStore() = default;

// Operations pass nullopt once they succeed. restoreVersion relies on this: it reads failure_
// right after saveVersion to learn whether the text on screen was kept.
void LibraryStore::setFailure(std::optional<std::string> failure) {
    assign(failure_, std::move(failure), &LibraryStore::failureChanged);
}

// Only one deletion is held, so a second one replaces the first and undoDelete can then bring back
// only the newer.
void LibraryStore::setLastDeletion(std::optional<Deletion> deletion) {
    assign(lastDeletion_, std::move(deletion), &LibraryStore::lastDeletionChanged);
}

// Looked up in items_ on each call, so the answer is as fresh as the last reload. An id that is no
// longer in the tree gives nullopt, just like no selection.
std::optional<ScriptItem> LibraryStore::selectedItem() const {
    if (!selection_) return std::nullopt;
    return LibraryTree::find(*selection_, items_);
}

std::filesystem::path LibraryStore::location(const ScriptItem& item) const { return library_.url(item.id); }

bool LibraryStore::hasPendingEdit(const std::string& id) const {
    for (const auto& edit : pending_) {
        if (edit.target.item.id == id) return true;
    }
    return false;
}

void LibraryStore::setSelection(std::optional<std::string> selection) {
    if (selection_ == selection) return;
    selection_ = std::move(selection);
    emit selectionChanged();
    // The waiting edit goes to the script it was made in before another one is loaded.
    save();
    // This replaces text_. An edit whose write has just failed has the old text copied into it
    // first by keepOpenEdit, so a later save can still write it.
    loadSelected();
    rememberSelection();
}

void LibraryStore::loadSelected() {
    const auto item = selectedItem();
    // Cleared first so that, with a folder or nothing selected, followOpenScript has no earlier
    // script's identity to follow.
    openIdentity_.reset();
    if (item && !item->isFolder()) {
        std::string text = library_.read(*item);
        // Recorded as the text last seen on disk. The next edit carries it along, and write keeps
        // a version of the file if its content has become something else by then.
        setDiskText(*item, text);
        openIdentity_ = ScriptIdentity::existing(location(*item));
        rewritten_ = false;
        assignText(std::move(text));
        setSelectedVersion(std::nullopt);
        refreshHistory();
        return;
    }
    assign(history_, {}, &LibraryStore::historyChanged);
    setSelectedVersion(std::nullopt);
}

void LibraryStore::setDiskText(const ScriptItem& item, std::string text) {
    // A new string is made each time instead of changing the old one: waiting edits share the
    // pointer and must keep the text that was known when they began to wait.
    diskText_ = std::pair{item.id, std::make_shared<const std::string>(std::move(text))};
}

// Selecting a folder or nothing leaves the last script remembered, so the next start can still
// open it.
void LibraryStore::rememberSelection() {
    const auto item = selectedItem();
    if (!item || item->isFolder()) return;
    try {
        services_.defaults->set(lastOpenScriptKey, item->id);
    } catch (const Error&) {
        // Only the next start's choice of script depends on it.
    }
}

void LibraryStore::refreshHistory() {
    const auto item = selectedItem();
    if (!item || item->isFolder()) {
        historyRead_.reset();
        assign(history_, {}, &LibraryStore::historyChanged);
        setSelectedVersion(std::nullopt);
        return;
    }
    const auto script = location(*item);
    std::vector<ScriptVersion> history;
    std::optional<std::string> current;
    if (const auto identity = ScriptIdentity::existing(script)) {
        // The stamp is taken before the reads. If the history changes between the two, the stored
        // stamp is already out of date and the next call reads again.
        auto stamp = HistoryStamp::of(item->id, *identity, versions_);
        // Reading the index costs a connection per question: a history that can't have changed
        // since it was read (the usual save and reload while typing) is left as it is.
        if (historyRead_ && *historyRead_ == stamp) return;
        history = versions_.versions(script);
        current = versions_.currentIdentifier(script);
        historyRead_ = std::make_unique<HistoryStamp>(std::move(stamp));
    } else {
        historyRead_.reset();
    }
    // Stays empty when no version is marked current or the mark names one that is not in the list.
    // restoreVersion then saves the text on screen before replacing it.
    std::optional<ScriptVersion> marked;
    for (const auto& version : history) {
        if (current && version.id == *current) {
            marked = version;
            break;
        }
    }
    assign(history_, std::move(history), &LibraryStore::historyChanged);
    assign(currentVersion_, std::move(marked), &LibraryStore::currentVersionChanged);
    // Checked against the new list, so a deleted version does not stay selected. renameVersion
    // selects the renamed version before it calls this method, so the selection survives a new
    // label.
    if (selectedVersion_ && std::find(history_.begin(), history_.end(), *selectedVersion_) == history_.end()) {
        setSelectedVersion(std::nullopt);
    }
}

// Two signals are sent: during selectedVersionChanged the text is still that of the earlier
// version. selectedVersionTextChanged follows only if the text differs, so two versions with equal
// text send only the first.
void LibraryStore::setSelectedVersion(std::optional<ScriptVersion> version) {
    if (selectedVersion_ == version) return;
    selectedVersion_ = std::move(version);
    emit selectedVersionChanged();
    std::optional<std::string> text;
    const auto item = selectedItem();
    if (selectedVersion_ && item && !item->isFolder()) text = versions_.read(*selectedVersion_, location(*item));
    assign(selectedVersionText_, std::move(text), &LibraryStore::selectedVersionTextChanged);
}

// Adds to the set without clearing it, which lets the recursion into folders share one set.
// Folders themselves are never added.
void LibraryStore::collectUnversioned(const std::vector<ScriptItem>& tree, std::set<std::string>& into) const {
    const auto selected = selectedItem();
    for (const auto& item : tree) {
        if (item.isFolder()) {
            if (item.children) collectUnversioned(*item.children, into);
            continue;
        }
        const auto script = location(item);
        bool differs;
        if (selected && selected->id == item.id) {
            // The open script's text is the one on screen, which may not be on disk yet.
            differs = answers_->differs(text_, script, versions_);
        } else {
            differs = answers_->differs(item, script, library_, versions_);
        }
        if (differs) into.insert(item.id);
    }
}

namespace {

void collectScriptIDs(const std::vector<ScriptItem>& tree, std::unordered_set<std::string>& into) {
    for (const auto& item : tree) {
        if (item.children) collectScriptIDs(*item.children, into);
        if (!item.isFolder()) into.insert(item.id);
    }
}

}  // namespace

// The set is built anew, so scripts that no longer differ drop out, and the signal is sent only
// when the whole set has changed. answers_ lives on between calls and is first told which ids
// still exist.
void LibraryStore::recomputeUnversioned() {
    std::unordered_set<std::string> ids;
    collectScriptIDs(items_, ids);
    answers_->keepOnly(ids);
    std::set<std::string> found;
    collectUnversioned(items_, found);
    assign(unversioned_, std::move(found), &LibraryStore::unversionedChanged);
}

// items_ is replaced first because recomputeUnversioned walks it. Neither the selection nor the
// open text is touched here; callers see to those.
void LibraryStore::reload() {
    assign(items_, library_.contents(library_.root()), &LibraryStore::itemsChanged);
    recomputeUnversioned();
}

}  // namespace quillaro
