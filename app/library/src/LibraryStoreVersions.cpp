// Versions of the selected script.

#include "LibraryStorePrivate.h"
#include "quillaro/library/VersionReason.h"

namespace quillaro {

bool LibraryStore::saveVersion(const std::string& label) {
    const auto item = selectedItem();
    if (!item || item->isFolder()) return false;
    save();
    try {
        const bool saved = snapshot(item->id, label);
        setFailure(std::nullopt);
        return saved;
    } catch (const Error& e) {
        setFailure(e.userMessage());
        return false;
    }
}

bool LibraryStore::snapshot(const std::string& id, const std::string& label) {
    const auto item = LibraryTree::find(id, items_);
    const ScriptItem script = item ? *item : ScriptItem(id, std::filesystem::path(id).stem().string(), ScriptItem::Kind::script);
    const auto w = writer();
    const bool saved = w.snapshot(w.target(script), label, text_).version.has_value();
    refreshHistory();
    recomputeUnversioned();
    return saved;
}

bool LibraryStore::restoreVersion(const ScriptVersion& version) {
    const auto item = selectedItem();
    if (!item || item->isFolder()) return false;
    const auto script = location(*item);
    const auto restored = versions_.read(version, script);
    if (!restored) return false;
    // A waiting edit is written first, so the current mark tells whether the text on screen is
    // a saved version.
    save();
    if (!currentVersion_) {
        // The text being replaced is no saved version: it is kept first, and when that fails the
        // text stays as it is, with the reason in the failure text.
        saveVersion(std::string(rawValue(VersionReason::beforeRestore)));
        if (failure_) return false;
    }
    edit(*restored);
    save();
    try {
        versions_.markCurrent(version, script);
    } catch (const Error&) {
        // The restored text is written; only the mark is missing, which the next restore or
        // version sets again.
    }
    refreshHistory();
    return true;
}

void LibraryStore::deleteVersion(const ScriptVersion& version) {
    const auto item = selectedItem();
    if (!item || item->isFolder()) return;
    try {
        versions_.deleteVersion(version, location(*item));
        refreshHistory();
        setFailure(std::nullopt);
    } catch (const Error& e) {
        setFailure(e.userMessage());
    }
}

void LibraryStore::renameVersion(const ScriptVersion& version, const std::string& label, const std::string& id) {
    const auto item = LibraryTree::find(id, items_);
    const auto renamed = versions_.rename(version, label, item ? location(*item) : library_.url(id));
    if (selectedVersion_ == version) setSelectedVersion(renamed);
    refreshHistory();
}

std::optional<std::string> LibraryStore::identity(const ScriptItem& item) const {
    if (item.isFolder()) return std::nullopt;
    return ScriptIdentity::identifier(location(item));
}

}  // namespace quillaro
