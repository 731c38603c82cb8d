#include "quillaro/platform/FolderWatch.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <sys/inotify.h>
#include <unistd.h>

#include "quillaro/platform/Files.h"
#include "quillaro/platform/Logger.h"

namespace quillaro {

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t changeMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                     IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

bool isInside(const fs::path& path, const fs::path& folder) {
    const std::string p = path.string(), f = folder.string();
    return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/');
}

}  // namespace

FolderWatchError::FolderWatchError(int errorNumber)
    : Error("Changes to the folder can't be followed (" + std::string(std::strerror(errorNumber)) + ").") {}

FolderWatch::FolderWatch(const fs::path& root) : root_(root), fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (!fd_ || !watchFolder(root_)) throw FolderWatchError(errno);
    watchChildren(root_);
}

bool FolderWatch::watchFolder(const fs::path& folder) {
    const int wd = ::inotify_add_watch(fd_.get(), folder.c_str(), changeMask | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK);
    if (wd < 0) {
        if (errno == ENOSPC) {
            // The per-user limit (fs.inotify.max_user_watches) is shared by every program: say so
            // once, not for each of the thousands of folders that may follow.
            static std::atomic<bool> told{false};
            if (!told.exchange(true)) {
                Logger("files").error("the inotify watch limit is reached: changes under ", folder.string(),
                                      " and other folders are not followed");
            }
        }
        return false;
    }
    folders_[wd] = folder;
    return true;
}

void FolderWatch::watchTree(const fs::path& folder) {
    if (watchFolder(folder)) watchChildren(folder);
}

void FolderWatch::watchChildren(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (files::isHidden(it->path().filename().string())) continue;
        std::error_code statusError;
        // The entry itself: a link to a folder is not entered.
        if (it->symlink_status(statusError).type() == fs::file_type::directory) watchTree(it->path());
    }
}

void FolderWatch::forgetTree(const fs::path& folder) {
    for (auto it = folders_.begin(); it != folders_.end();) {
        if (isInside(it->second, folder)) {
            ::inotify_rm_watch(fd_.get(), it->first);
            it = folders_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t FolderWatch::readChanges() {
    std::size_t changes = 0;
    bool overflowed = false;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                ++changes;
                overflowed = true;
                continue;
            }
            if (event->mask & IN_IGNORED) {
                folders_.erase(event->wd);
                continue;
            }
            const std::string name = event->len ? std::string(event->name) : std::string();
            if (!name.empty() && files::isHidden(name)) continue;
            ++changes;
            const auto folder = folders_.find(event->wd);
            if (!(event->mask & IN_ISDIR) || name.empty() || folder == folders_.end()) continue;
            const fs::path item = folder->second / name;
            if (event->mask & IN_MOVED_FROM) forgetTree(item);
            // Whatever the new folder got before its watch was in place is seen by the reload this
            // change causes; from now on its own changes come in.
            if (event->mask & (IN_CREATE | IN_MOVED_TO)) watchTree(item);
        }
    }
    // Events were lost, folders that came in among them too: watch the whole tree again.
    if (overflowed) watchTree(root_);
    return changes;
}

}  // namespace quillaro
