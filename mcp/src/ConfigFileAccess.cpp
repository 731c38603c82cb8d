/*
 * Reads and replaces configuration files for both assistants. Reading separates a missing file,
 * which gives nothing, from one that can't be read, which throws; callers rely on this to avoid
 * treating an unreadable file as a new one.
 */
#include "ConfigFileAccess.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quillaro/mcp/AssistantConfigError.h"
#include "quillaro/mcp/McpTexts.h"
#include "quillaro/platform/FileError.h"
#include "quillaro/platform/Files.h"

namespace quillaro::configfile {

namespace fs = std::filesystem;

std::optional<std::string> read(const fs::path& file) {
    if (!files::exists(file)) return std::nullopt;
    std::optional<std::string> bytes = files::read(file);
    if (!bytes) throw AssistantConfigError(mcptext::configUnreadable(file.string()));
    return bytes;
}

void write(const fs::path& file, std::string_view bytes) {
    fs::path target = file;
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code error;
        // The link is resolved first so that the file it points to is replaced and the link itself
        // survives.
        target = fs::weakly_canonical(file, error);
        if (error) throw FileError(FileError::Operation::save, error.value(), file);
    }

    bool created = false;
    if (!files::exists(target)) {
        files::createDirectories(target.parent_path());
        // The replacement takes the mode of what it replaces, so the new file starts private.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // O_EXCL makes this fail if something has appeared at the path since the check above.
        if (fd < 0) throw FileError(FileError::Operation::create, errno, target);
        ::close(fd);
        created = true;
    }
    try {
        files::writeAtomically(target, bytes);
    } catch (...) {
        // Only a file created by this call is removed, so a failed write leaves no empty
        // configuration behind.
        if (created) ::unlink(target.c_str());
        throw;
    }
}

}  // namespace quillaro::configfile
