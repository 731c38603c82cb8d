// What becomes of a draft in the script library. Each way keeps the draft, and claims nothing,
// when the library could not do its part.

#include "quillaro/ai/AIStore.h"
#include "quillaro/ai/AITexts.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/library/VersionReason.h"
#include "quillaro/library/VersionStore.h"

namespace quillaro {

// Returns true only when the new text was saved. The callback is given the script's current text
// and returns the whole replacement.
bool AIStore::writeIntoOpenScript(LibraryStore& library, std::string_view label,
                                  const std::function<std::string(const std::string& current)>& text) {
    const auto item = library.selectedItem();
    if (!item || item->isFolder()) return false;
    // The version is taken before the edit so the old text can be recovered, and a failure here
    // stops the method before the script is touched.
    library.saveVersion(std::string(label));
    if (library.failure()) return false;
    library.edit(text(library.text()));
    library.save();
    return !library.failure();
}

void AIStore::replaceScript(LibraryStore& library) {
    if (!draft_ || draft_->empty()) return;
    // A copy, so the text written does not depend on draft_ while the library calls run.
    const std::string draft = *draft_;
    if (!writeIntoOpenScript(library, rawValue(VersionReason::beforeReplace), [&](const std::string&) { return draft; })) {
        return;
    }
    // discard() clears the status, so the success message has to be set after it.
    discard();
    setStatus(std::string(aitexts::replaced));
}

void AIStore::appendToScript(LibraryStore& library) {
    if (!draft_ || draft_->empty()) return;
    const std::string draft = *draft_;
    if (!writeIntoOpenScript(library, rawValue(VersionReason::beforeAppend),
                             [&](const std::string& current) { return ScriptText::appending(draft, current); })) {
        return;
    }
    discard();
    setStatus(std::string(aitexts::appended));
}

// No version is saved first, as a new script has no earlier text to protect. Any failure returns
// before discard(), which keeps the draft.
void AIStore::saveAsNewScript(const std::string& name, LibraryStore& library) {
    if (!draft_ || draft_->empty()) return;
    if (!library.createScript(name, std::nullopt)) return;
    library.edit(*draft_);
    library.save();
    if (library.failure()) return;
    discard();
}

}  // namespace quillaro
