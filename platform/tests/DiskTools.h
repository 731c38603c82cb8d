#pragma once

// What the system's own tools (getfattr, setfattr, gio) see on disk.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "Command.h"

namespace quillaro::test {

// The value getfattr reads for a full attribute name, or nothing when it finds none.
inline std::optional<std::string> getfattr(const std::filesystem::path& path, const std::string& fullName) {
    const auto r = runQuietly("getfattr --only-values --absolute-names -n " + shellQuoted(fullName) + " " + shellQuoted(path));
    if (r.status != 0) return std::nullopt;
    return r.output;
}

// Sets an attribute with setfattr; the value in setfattr's own notation ("text" or 0x hex).
inline bool setfattr(const std::filesystem::path& path, const std::string& fullName, const std::string& value) {
    return runQuietly("setfattr -n " + shellQuoted(fullName) + " -v " + shellQuoted(value) + " " + shellQuoted(path)).status == 0;
}

// What `gio trash --list` reports: "trash:///<name>\t<original path>" lines.
inline std::string gioTrashList() { return runQuietly("gio trash --list").output; }

// Whether the gio trash listing holds `text`. gvfsd-trash learns of changes through file
// monitors, a moment after they happen: ask until it agrees with `listed` or a few seconds have
// passed.
inline bool gioTrashListHolds(const std::string& text, bool listed = true) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if ((gioTrashList().find(text) != std::string::npos) == listed) return listed;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return !listed;
}

// Makes a file or folder refuse every change, even root's, until this ends (or lift() is called).
class Immutable {
public:
    explicit Immutable(std::filesystem::path path) : path_(std::move(path)) {
        applied_ = run("chattr +i " + shellQuoted(path_.string())).status == 0;
    }
    ~Immutable() { lift(); }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool applied() const { return applied_; }
    const std::filesystem::path& path() const { return path_; }
    void lift() {
        if (lifted_) return;
        lifted_ = true;
        run("chattr -i " + shellQuoted(path_.string()));
    }

private:
    std::filesystem::path path_;
    bool applied_ = false;
    bool lifted_ = false;
};

}  // namespace quillaro::test
