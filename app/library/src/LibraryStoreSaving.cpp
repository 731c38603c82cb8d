// Editing and saving the open script: each edit restarts a 0.5 s wait, after which every edit
// still waiting is written. A failed write keeps its edit waiting, with its own text and script,
// until a later save writes it.

#include "LibraryStorePrivate.h"
#include "SaveTask.h"
#include "quillaro/core/Text.h"
#include "quillaro/library/VersionReason.h"
#include "quillaro/platform/Files.h"

namespace quillaro {

void LibraryStore::edit(std::string text) {
    assign(text_, std::move(text), &LibraryStore::textChanged);
    const auto item = selectedItem();
    if (!item || item->isFolder()) return;
    auto waiting = std::find_if(pending_.begin(), pending_.end(), [&](const PendingEdit& e) { return e.item.id == item->id; });
    if (waiting != pending_.end()) {
        waiting->text = text_;
    } else {
        const bool known = diskText_ && diskText_->first == item->id;
        pending_.push_back(PendingEdit{*item, text_, known ? diskText_->second : library_.read(*item)});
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
        const auto script = location(edit.item);
        try {
            keepOutsideText(edit);
            library_.write(edit.text, edit.item);
            if (diskText_ && diskText_->first == edit.item.id) diskText_->second = edit.text;
        } catch (const Error& e) {
            error = e.userMessage();
            failed.push_back(edit);
        }
        // The current mark stays only while the text still equals that version.
        if (hasIdentity(script)) versions_.confirmCurrent(edit.text, script);
    }
    pending_ = std::move(failed);
    setFailure(std::move(error));
    recomputeUnversioned();
    refreshHistory();
}

// Another process (an assistant through quillaro-mcp) may have written the script since the
// store last read or wrote it. That text is about to be replaced by the waiting edit, so it is
// kept as a version first, unless it is blank or already the newest version. When it can't be
// kept, the edit is not written either.
void LibraryStore::keepOutsideText(const PendingEdit& edit) const {
    const auto script = location(edit.item);
    const auto onDisk = files::readText(script);
    if (!onDisk || *onDisk == edit.known || *onDisk == edit.text) return;
    if (text::trimmingWhitespace(*onDisk).empty()) return;
    if (hasIdentity(script)) {
        const auto all = versions_.versions(script);
        if (!all.empty() && versions_.read(all.front(), script) == onDisk) return;
    }
    versions_.snapshot(*onDisk, script, std::string(rawValue(VersionReason::manual)));
}

}  // namespace quillaro
