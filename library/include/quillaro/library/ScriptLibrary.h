#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/core/ScriptItem.h"
#include "quillaro/platform/Error.h"
#include "quillaro/platform/FileError.h"
#include "quillaro/platform/Json.h"
#include "quillaro/platform/Trash.h"

namespace quillaro {

// An id that can't name an item inside the library: absolute, or with an empty, "." or ".."
// component, or passing through a symbolic link. Nothing outside the library is ever reached
// through an id.
class LibraryIdentifierError : public Error {
public:
    explicit LibraryIdentifierError(const std::string& id);
};

// An item moved to the Trash, and where it went there, so it can be put back.
struct Deletion {
    ScriptItem item;
    std::optional<std::filesystem::path> trashedAt;
    bool operator==(const Deletion&) const = default;
};

// The script library: a folder tree of UTF-8 ".txt" scripts under one root. Every read and
// change goes straight to disk on the caller's thread; several processes may use one library at
// once, sharing nothing but the files. Each change holds the library lock (LibraryLock.h), so
// changes of different processes never interleave; a change of a script's text that must not
// lose another process's text goes through LibraryWriter. Changes throw FileError as the file
// system reports it; listings, reads and dates answer empty instead.
class ScriptLibrary {
public:
    static constexpr std::string_view fileExtension = "txt";

    explicit ScriptLibrary(std::filesystem::path root, Trash trash = Trash::home());
    // $XDG_DATA_HOME/<storage folder>/Scripts; nothing is created here.
    static ScriptLibrary standard();

    const std::filesystem::path& root() const { return root_; }

    // Creates the root and every missing folder above it, unless something is already there.
    void prepare() const;

    // The path of an item: the root for an absent or empty id, else the id's components under it.
    // Throws LibraryIdentifierError for an id that would leave the library.
    std::filesystem::path url(const std::optional<std::string>& id) const;
    // The id of a path: relative to the root when inside it ("" for the root), else its last
    // component.
    std::string identifier(const std::filesystem::path& url) const;

    std::vector<ScriptItem> tree() const;
    // The folder's items, every level in library order; an unreadable folder gives none.
    std::vector<ScriptItem> contents(const std::filesystem::path& folder) const;
    // The names taken in a folder: visible entries, a ".txt" entry without its extension.
    std::vector<std::string> siblingNames(const std::optional<std::string>& folder) const;

    // Names are cleaned (LibraryNaming) and made unique; one with nothing left once cleaned
    // becomes "Untitled".
    ScriptItem createScript(std::string_view proposedName, const std::optional<std::string>& folder) const;
    ScriptItem createFolder(std::string_view proposedName, const std::optional<std::string>& folder) const;

    // The script's text; "" when it can't be read as UTF-8.
    std::string read(const ScriptItem& item) const;
    // Replaces the script's text atomically, keeping every tag the file carries.
    void write(std::string_view text, const ScriptItem& item) const;

    // Moves and renames never replace anything: a name another process took meanwhile fails
    // with FileError::alreadyExists().
    ScriptItem rename(const ScriptItem& item, std::string_view proposedName) const;
    // Into a folder (nothing for the top level). Moving a folder into itself or its own subtree,
    // or into the folder that holds it, changes nothing and answers the item unchanged.
    ScriptItem move(const ScriptItem& item, const std::optional<std::string>& folder) const;

    // Moves the item to the Trash; it is never deleted for good.
    Deletion deleteItem(const ScriptItem& item) const;
    // Puts a deleted item back into its folder under a free name.
    ScriptItem restore(const Deletion& deletion) const;
    // A new script "<name> copy" beside the given one, with its text and without its identity.
    ScriptItem duplicate(const ScriptItem& item) const;

    std::optional<Date> modifiedDate(const ScriptItem& item) const;

    // Removes the scratch files of writers that ended before they were done, in every folder.
    void removeStaleScratchFiles() const;

private:
    // The path of an item that is changed: never the root itself.
    std::filesystem::path itemURL(const ScriptItem& item) const;

    std::filesystem::path root_;
    Trash trash_;
};

}  // namespace quillaro
