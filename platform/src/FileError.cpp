/*
 * Turns a failed file operation and its errno value into an exception with a sentence for the
 * user. The constructor has the message built from the operation's verb, the last part of the path
 * and a reason chosen by error number, and keeps all three inputs so that callers can ask about
 * the cause without parsing text.
 */
#include "quillaro/platform/FileError.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace quillaro {
namespace {

const char* pastTense(FileError::Operation operation) {
    switch (operation) {
        case FileError::Operation::read: return "opened";
        case FileError::Operation::save: return "saved";
        case FileError::Operation::create: return "created";
        case FileError::Operation::createFolder: return "created";
        case FileError::Operation::list: return "opened";
        case FileError::Operation::move: return "moved";
        case FileError::Operation::copy: return "copied";
        case FileError::Operation::remove: return "removed";
        case FileError::Operation::trash: return "moved to the Trash";
        case FileError::Operation::restore: return "put back";
    }
    return "used";
}

// Saving /home/notes.txt with EACCES gives “notes.txt” couldn’t be saved because you don’t have
// permission to access it.
std::string describe(FileError::Operation operation, int errorNumber, const std::filesystem::path& path) {
    if (errorNumber == ENOTSUP) return "The requested operation couldn’t be completed because the feature is not supported.";
    // A path ending in a slash has no filename, so the whole path is shown: "/" stays "/". An
    // empty path becomes "The file".
    const std::string name = path.filename().empty() ? path.string() : path.filename().string();
    const std::string subject = name.empty() ? std::string("The file") : "“" + name + "”";
    const std::string head = subject + " couldn’t be " + pastTense(operation);
    switch (errorNumber) {
        case EEXIST:
        case ENOTEMPTY: return head + " because an item with the same name already exists.";
        case ENOENT: return name.empty() ? head + " because it doesn’t exist."
                                         : head + " because there is no such file or folder.";
        case ENOTDIR: return head + " because a folder on its way is a file.";
        case EACCES:
        case EPERM: return head + " because you don’t have permission to access it.";
        case EROFS: return head + " because the volume is read only.";
        case ENOSPC:
        case EDQUOT: return head + " because there isn’t enough space.";
        // No file call is needed for this one: writeTextAtomically passes EILSEQ itself when the
        // text fails its UTF-8 check.
        case EILSEQ: return head + " because its text isn’t valid UTF-8.";
        case ENAMETOOLONG: return head + " because its name is too long.";
        case EISDIR: return head + " because it is a folder.";
        case EINVAL: return head + " because it can’t be placed there.";
        default: return head + ". (" + std::strerror(errorNumber) + ")";
    }
}

}  // namespace

// The base class is initialised before the members, so describe still sees the path before it is
// moved into path_.
FileError::FileError(Operation operation, int errorNumber, std::filesystem::path path)
    : Error(describe(operation, errorNumber, path)),
      operation_(operation),
      errorNumber_(errorNumber),
      path_(std::move(path)) {}

// ENOTEMPTY counts too, since a rename onto a folder with content can report it instead of EEXIST.
bool FileError::alreadyExists() const { return errorNumber_ == EEXIST || errorNumber_ == ENOTEMPTY; }

bool FileError::noSuchFile() const { return errorNumber_ == ENOENT; }

}  // namespace quillaro
