// Editing and saving the open script: each edit restarts a 0.5 s wait, after which every edit
// still waiting is written. A failed write keeps its edit waiting, with its own text and script,
// until a later save writes it. Writes take the library's turn with the other processes, and
// what another process wrote since the store last read or wrote the script is kept as a version
// before the edit replaces it.

#include "LibraryStorePrivate.h"
#include "SaveTask.h"
#include "quillaro/library/FileTags.h"
#include "quillaro/library/LibraryLock.h"
#include "quillaro/library/VersionReason.h"
#include "quillaro/platform/Files.h"

namespace quillaro {

void LibraryStore::edit(std::string text) {
    rewritten_ = false;
    assignText(std::move(text));
    waitToWrite();
}

void LibraryStore::edit(const TextChange& change) {
    rewritten_ = false;
    keepOpenEdit(selection_);
    change.apply(text_);
    emit textChanged();
    waitToWrite();
}

void LibraryStore::assignText(std::string text) {
    keepOpenEdit();
    assign(text_, std::move(text), &LibraryStore::textChanged);
}

void LibraryStore::keepOpenEdit(const std::optional<std::string>& besides) {
    for (PendingEdit& edit : pending_) {
        if (!edit.text && edit.target.item.id != besides) edit.text = text_;
    }
}

void LibraryStore::waitToWrite() {
    const auto item = selectedItem();
    if (!item || item->isFolder()) return;
    auto waiting = std::find_if(pending_.begin(), pending_.end(),
                                [&](const PendingEdit& e) { return e.target.item.id == item->id; });
    if (waiting != pending_.end()) {
        // The open text is this script's newest.
        waiting->text.reset();
    } else {
        const bool known = diskText_ && diskText_->first == item->id;
        ScriptTarget target = writer().target(*item);
        // A file that can't keep its identity (immutable, or on a disk without extended
        // attributes) is written at its place, whatever identity it shows then.
        if (ScriptIdentity::existing(location(*item)) != target.identity) target.identity.reset();
        if (target.identity) openIdentity_ = target.identity;
        pending_.push_back(PendingEdit{std::move(target), std::nullopt,
                                       known ? diskText_->second
                                             : std::make_shared<const std::string>(library_.read(*item))});
    }
    scheduleSave();
}

void LibraryStore::scheduleSave() {
    saveTask_ = std::make_unique<SaveTask>(QPointer<LibraryStore>(this), services_.timeline);
}

void LibraryStore::save() {
    saveTask_.reset();
    if (pending_.empty()) return;
    std::optional<std::string> error;
    std::vector<PendingEdit> failed;
    for (auto& edit : std::exchange(pending_, {})) {
        const std::string& text = edit.text ? *edit.text : text_;
        try {
            write(edit, text);
            if (diskText_ && diskText_->first == edit.target.item.id)
                diskText_->second = std::make_shared<const std::string>(text);
        } catch (const Error& e) {
            error = e.userMessage();
            // The current mark stays only while the text still equals that version.
            const auto script = location(edit.target.item);
            if (hasIdentity(script)) versions_.confirmCurrent(text, script);
            failed.push_back(std::move(edit));
        }
    }
    pending_ = std::move(failed);
    setFailure(std::move(error));
    recomputeUnversioned();
    refreshHistory();
}

void LibraryStore::write(const PendingEdit& edit, const std::string& text) const {
    const auto w = writer();
    try {
        const auto result = w.change(
            edit.target,
            ScriptChange{.edit = [&](const std::string& now) -> std::optional<std::string> {
                             if (now == text) return std::nullopt;
                             return text;
                         },
                         .keep = KeepPrevious{.label = std::string(rawValue(VersionReason::manual)),
                                              .unlessEqualTo = *edit.known}});
        if (!result.written) versions_.confirmCurrent(text, location(result.item));
    } catch (const ScriptNotFoundError&) {
        // The script went while its edit waited (another program deleted it): when nothing took
        // its place, the edit brings it back there with its identity, so its history stays its own.
        const FileLock lock = LibraryLock::hold(library_);
        const auto script = location(edit.target.item);
        if (files::exists(script)) throw;
        library_.write(text, edit.target.item);
        if (edit.target.identity) createFileTag(script, fileTagName(fileTagKey::id), *edit.target.identity);
    }
}

}  // namespace quillaro
