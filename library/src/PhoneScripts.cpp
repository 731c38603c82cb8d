/*
 * Exchanges scripts with the phone: copy() flattens the library tree into a list of phone scripts,
 * and file() puts scripts that began on the phone into one top-level folder. copy() leaves that
 * folder out, so what came from the phone isn't offered back as the library's own. Each filed
 * script carries the phone's id in a file tag. file() and identity() find it by that tag through
 * filed(), so its title and file name can change without breaking the match.
 */
#include "quillaro/library/PhoneScripts.h"

#include "quillaro/core/LibraryNaming.h"
#include "quillaro/core/RecordingName.h"
#include "quillaro/core/Text.h"
#include "quillaro/library/FileTags.h"
#include "quillaro/library/LibraryLock.h"
#include "quillaro/library/LibraryWriter.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/library/VersionStore.h"
#include "quillaro/platform/Files.h"

namespace quillaro {

namespace {

const std::string phoneScriptTag = fileTagName(fileTagKey::phoneScript);

// Walks depth first, appending scripts to out and joining folder names into a label: a script in
// "Drafts" inside "Talks" gets "Talks / Drafts", one at the top level gets none.
void collect(const ScriptLibrary& library, const std::vector<ScriptItem>& items,
             const std::optional<std::string>& folder, const Clock& clock, std::vector<PhoneScript>& out) {
    for (const auto& item : items) {
        if (item.isFolder()) {
            // The label is unset only at the top level, so a folder of the same name deeper down
            // is still copied.
            if (!folder && item.name == PhoneScriptSync::folderName) continue;
            const auto label = folder ? *folder + " / " + item.name : item.name;
            collect(library, item.children.value_or(std::vector<ScriptItem>{}), label, clock, out);
            continue;
        }
        // This may write a new identity tag to the script, so copying isn't purely a read.
        const auto identity = ScriptIdentity::identifier(library.url(item.id));
        out.push_back(PhoneScript{Uuid::parse(identity).value_or(Uuid::random()), item.name, library.read(item),
                                  library.modifiedDate(item).value_or(clock.wallNow()), identity, folder});
    }
}

// The top-level "From iPhone" folder, by exact name.
std::optional<ScriptItem> phoneFolder(const ScriptLibrary& library) {
    for (auto& item : library.tree()) {
        if (item.isFolder() && item.name == PhoneScriptSync::folderName) return item;
    }
    return std::nullopt;
}

// The script in "From iPhone" filed for the phone script.
std::optional<ScriptItem> filed(const ScriptLibrary& library, const Uuid& phoneScript) {
    const auto folder = phoneFolder(library);
    if (!folder) return std::nullopt;
    const auto wanted = phoneScript.text();
    for (auto& child : folder->children.value_or(std::vector<ScriptItem>{})) {
        // An untagged file gives an empty optional, which equals no text. Subfolders aren't
        // searched.
        if (!child.isFolder() && readFileTag(library.url(child.id), phoneScriptTag) == wanted) return child;
    }
    return std::nullopt;
}

// The caller holds the library lock, so no other holder can take the name between choosing it and
// creating the file. The script starts empty; its text arrives through the writer's change.
ScriptItem createFiled(const ScriptLibrary& library, const PhoneScript& script) {
    const std::string folderID(PhoneScriptSync::folderName);
    const auto name = LibraryNaming::unique(RecordingName::safe(script.title), library.siblingNames(folderID));
    const auto file = library.url(folderID) / (name + "." + std::string(ScriptLibrary::fileExtension));
    files::createExclusive(file, "");
    return ScriptItem(library.identifier(file), name, ScriptItem::Kind::script);
}

}  // namespace

std::vector<PhoneScript> PhoneScriptSync::copy(const ScriptLibrary& library, const Clock& clock) {
    std::vector<PhoneScript> scripts;
    collect(library, library.tree(), std::nullopt, clock, scripts);
    return scripts;
}

void PhoneScriptSync::file(const std::vector<PhoneScript>& scripts, const ScriptLibrary& library) {
    std::vector<const PhoneScript*> fromPhone;
    for (const auto& script : scripts) {
        if (!script.isFromMac()) fromPhone.push_back(&script);
    }
    if (fromPhone.empty()) return;

    // Exactly "From iPhone", even when a differently cased name is taken: every lookup asks for
    // this name.
    if (!phoneFolder(library)) files::createDirectory(library.url(std::string(folderName)));

    const LibraryWriter writer{library, VersionStore::alongside(library)};
    for (const auto* script : fromPhone) {
        // Held from the lookup through the tagging, so two processes filing the same phone script
        // can't both find it missing and create it twice. It is let go between scripts.
        const FileLock lock = LibraryLock::hold(library);
        auto found = filed(library, script->id);
        const auto item = found ? std::move(*found) : createFiled(library, *script);
        // Edits made on the computer are never lost to the phone's text: they are kept as a
        // version unless they already are the newest one.
        const auto done = writer.change(
            ScriptTarget{item, std::nullopt},
            {.edit = [&](const std::string& current) -> std::optional<std::string> {
                 if (text::canonicallyEqual(current, script->text)) return std::nullopt;
                 return script->text;
             },
             .keep = KeepPrevious{.label = std::string(replacedLabel)}});
        // This tag is what lets the next call update the script instead of creating another.
        writeFileTag(library.url(done.item.id), phoneScriptTag, script->id.text());
    }
}

std::optional<std::string> PhoneScriptSync::identity(const Uuid& phoneScript, const ScriptLibrary& library) {
    const auto item = filed(library, phoneScript);
    if (!item) return std::nullopt;
    return ScriptIdentity::identifier(library.url(item->id));
}

}  // namespace quillaro
