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
    assign(text_, std::move(text), &LibraryStore::textChanged);
    const auto item = selectedItem();
    if (!item || item->isFolder()) return;
    auto waiting = std::find_if(pending_.begin(), pending_.end(),
                                [&](const PendingEdit& e) { return e.target.item.id == item->id; });
    if (waiting != pending_.end()) {
        waiting->text = text_;
    } else {
        const bool known = diskText_ && diskText_->first == item->id;
        ScriptTarget target = writer().target(*item);
        // A file that can't keep its identity (immutable, or on a disk without extended
        // attributes) is written at its place, whatever identity it shows then.
        if (ScriptIdentity::existing(location(*item)) != target.identity) target.identity.reset();
        if (target.identity) openIdentity_ = target.identity;
        pending_.push_back(PendingEdit{std::move(target), text_, known ? diskText_->second : library_.read(*item)});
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
        try {
            write(edit);
            if (diskText_ && diskText_->first == edit.target.item.id) diskText_->second = edit.text;
        } catch (const Error& e) {
            error = e.userMessage();
            // The current mark stays only while the text still equals that version.
            const auto script = location(edit.target.item);
            if (hasIdentity(script)) versions_.confirmCurrent(edit.text, script);
            failed.push_back(std::move(edit));
        }
    }
    pending_ = std::move(failed);
    setFailure(std::move(error));
    recomputeUnversioned();
    refreshHistory();
}

void LibraryStore::write(const PendingEdit& edit) const {
    const auto w = writer();
    try {
        const auto result = w.change(
            edit.target,
            ScriptChange{.edit = [&](const std::string& now) -> std::optional<std::string> {
                             if (now == edit.text) return std::nullopt;
                             return edit.text;
                         },
                         .keep = KeepPrevious{.label = std::string(rawValue(VersionReason::manual)),
                                              .unlessEqualTo = edit.known}});
        if (!result.written) versions_.confirmCurrent(edit.text, location(result.item));
    } catch (const ScriptNotFoundError&) {
        // The script went while its edit waited (another program deleted it): when nothing took
        // its place, the edit brings it back there with its identity, so its history stays its own.
        const FileLock lock = LibraryLock::hold(library_);
        const auto script = location(edit.target.item);
        if (files::exists(script)) throw;
        library_.write(edit.text, edit.target.item);
        if (edit.target.identity) createFileTag(script, fileTagName(fileTagKey::id), *edit.target.identity);
    }
}

}  // namespace quillaro
