#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "quillaro/platform/Clock.h"
#include "quillaro/platform/FileError.h"

namespace quillaro {

// A trash can laid out as freedesktop.org says: trashed items live in "files/", each
// with its "info/<name>.trashinfo" naming where it came from and when. File managers and
// `gio trash` see what is put here, and anything can be put back from where it went.
class Trash {
public:
    explicit Trash(std::filesystem::path directory, std::shared_ptr<const Clock> clock = SystemClock::shared());

    // The user's home trash, $XDG_DATA_HOME/Trash.
    static Trash home();

    const std::filesystem::path& directory() const { return directory_; }
    std::filesystem::path filesFolder() const { return directory_ / "files"; }
    std::filesystem::path infoFolder() const { return directory_ / "info"; }

    // Moves the item (a file, folder or link) into the trash and answers where it went. An item on
    // another file system is copied in and then removed. Nothing is ever deleted for good: when
    // the item can't be moved, this throws FileError (trash) and the item stays where it was.
    std::filesystem::path moveToTrash(const std::filesystem::path& item) const;

    // The place a trashed item came from, as its info file records it; nothing when unknown.
    std::optional<std::filesystem::path> originalPath(const std::filesystem::path& trashed) const;

    // Puts a trashed item (one directly inside filesFolder()) back at `target`, never replacing
    // anything there, and forgets its info. Throws FileError (restore) when the item is not in
    // this trash any more or the target can't take it.
    void restore(const std::filesystem::path& trashed, const std::filesystem::path& target) const;

private:
    std::filesystem::path directory_;
    std::shared_ptr<const Clock> clock_;
};

}  // namespace quillaro
