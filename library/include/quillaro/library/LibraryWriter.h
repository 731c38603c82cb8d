#pragma once

// Changes of scripts that several processes make at once (the app and every quillaro-mcp) go
// through one rule, so that no acknowledged text is lost:
//   - the library lock (LibraryLock.h) is held around the read-version-write of one change;
//   - inside it the script is found by the identity the change was made for, also when another
//     process renamed or moved it meanwhile;
//   - the text it holds at that moment is kept as a version before it is replaced (unless it is
//     blank, already the newest version, or the caller's own last text; see KeepPrevious);
//   - the new text is computed from that text, never from an earlier read.
// Tree changes (create, rename, move, delete, restore, duplicate) and version changes take the
// same lock inside ScriptLibrary and VersionStore, so they never interleave with a change here.
//
// How a caller uses it:
//
//   const LibraryWriter writer{library, VersionStore::alongside(library)};
//   ScriptTarget target = writer.target(item);  // when the script is opened or resolved
//
//   // A save: the editor's text replaces the file's; what another process wrote since the
//   // caller's last save or load is kept as a version first.
//   ScriptChangeResult saved = writer.change(target, {
//       .edit = [&](const std::string&) { return editorText; },
//       .keep = KeepPrevious{.label = "…", .unlessEqualTo = lastSavedText}});
//   // saved.item is where the script is now (a new id after a rename elsewhere), saved.text
//   // what it holds; keep saved.target() for the next change.
//
//   // An edit computed from the current text (append, chapter edits):
//   writer.change(target, {.edit = [&](const std::string& now) { return appending(more, now); },
//                          .keep = KeepPrevious{.label = "Before AI appended"}});
//
//   // A version of the text the script holds now (or of a text the caller gives):
//   ScriptSnapshot kept = writer.snapshot(target, "Manual save");
//
// Every call throws what the file system, the index or the edit throws, and
// ScriptNotFoundError when no file of the library carries the target's identity any more.

#include <functional>
#include <optional>
#include <string>

#include "quillaro/core/ScriptItem.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/library/ScriptVersion.h"
#include "quillaro/library/VersionStore.h"
#include "quillaro/platform/Error.h"

namespace quillaro {

// The script a change is made for: where it was, and the identity it had then.
struct ScriptTarget {
    ScriptItem item;
    // Nothing takes whatever file is at the item's place when the change runs.
    std::optional<std::string> identity = std::nullopt;
    bool operator==(const ScriptTarget&) const = default;
};

// Whether, and under which label, the text a script holds when a change runs is kept as a
// version before it is replaced. A blank text is never kept.
struct KeepPrevious {
    std::string label;
    // Kept only when it differs from the newest version, so an unchanged text isn't kept twice;
    // false keeps it whenever it is not blank.
    bool unlessNewestVersion = true;
    // The text the caller last read or wrote: a file that still holds it needs no version, since
    // nothing of anyone else's is about to be replaced. Nothing compares with no such text.
    std::optional<std::string> unlessEqualTo = std::nullopt;
};

// One change of one script's text.
struct ScriptChange {
    // The new text, from the text the file holds now. Nothing leaves the file as it is and keeps
    // no version; the same text is not written, but the previous text is kept by `keep`'s rules.
    // Whatever it throws ends the change with nothing done.
    std::function<std::optional<std::string>(const std::string& current)> edit = {};
    std::optional<KeepPrevious> keep = std::nullopt;
    // A version the new text is (a restore): marked current after the write. Without one, the
    // current marker stays only while the text still equals that version.
    std::optional<ScriptVersion> current = std::nullopt;
};

struct ScriptChangeResult {
    ScriptItem item;       // the script's place now
    std::string identity;  // its identity
    std::string previous;  // the text it held when the change ran
    std::string text;      // the text it holds now
    bool written = false;  // whether the text was replaced
    std::optional<ScriptVersion> kept;  // the version that keeps `previous`, when one was made

    ScriptTarget target() const { return {item, identity}; }
};

struct ScriptSnapshot {
    ScriptItem item;
    std::string identity;
    std::string text;                      // the text that was kept
    std::optional<ScriptVersion> version;  // nothing when that text was blank

    ScriptTarget target() const { return {item, identity}; }
};

// No file of the library carries the identity a change was made for: the script was deleted, or
// moved out of the library.
class ScriptNotFoundError : public Error {
public:
    explicit ScriptNotFoundError(const ScriptItem& item);
};

struct LibraryWriter {
    ScriptLibrary library;
    VersionStore versions;

    // The target for a script at its place now: its identity is read, or minted when it has none.
    ScriptTarget target(const ScriptItem& item) const;
    // Where the target's script is now, found by identity when it is no longer at its place.
    // Throws ScriptNotFoundError, or FileError for a target without identity whose file is gone.
    ScriptTarget locate(const ScriptTarget& target) const;

    // One change under the lock: find, read, keep, compute, write.
    ScriptChangeResult change(const ScriptTarget& target, const ScriptChange& change) const;
    // A version of the script under the lock: of the text it holds now, or of the given text.
    ScriptSnapshot snapshot(const ScriptTarget& target, const std::string& label,
                            const std::optional<std::string>& text = std::nullopt) const;

    // Removes the scratch files that crashed writers left in the library and its history. Run
    // once at start-up, before the library is first read.
    void removeStaleScratchFiles() const;

private:
    bool shouldKeep(const KeepPrevious& keep, const std::string& text, const std::filesystem::path& path) const;
};

}  // namespace quillaro
