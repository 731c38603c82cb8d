#pragma once

// A library in a fresh folder on the scratch disk (which carries "user." attributes), and the
// system's own tools (getfattr, setfattr, gio) to check what ended up on disk.

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/platform/FileError.h"

namespace quillaro::disktest {

namespace fs = std::filesystem;

class ScratchLibrary {
public:
    ScratchLibrary() {
        const char* base = std::getenv("QUILLARO_SCRATCH");
        if (!base || !*base) throw std::runtime_error("QUILLARO_SCRATCH is not set: run the tests through scripts/test-env");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(base) / "library" / (std::string(info->name()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_ / "Scripts");
    }
    ~ScratchLibrary() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    ScratchLibrary(const ScratchLibrary&) = delete;
    ScratchLibrary& operator=(const ScratchLibrary&) = delete;

    // The storage folder holding "Scripts".
    const fs::path& folder() const { return folder_; }
    fs::path root() const { return folder_ / "Scripts"; }
    ScriptLibrary library() const { return ScriptLibrary(root()); }

private:
    fs::path folder_;
};

struct CommandResult {
    int status = -1;
    std::string output;
};

inline CommandResult run(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What getfattr reads for a full attribute name, or nothing when there is none.
inline std::optional<std::string> getfattr(const fs::path& path, const std::string& fullName) {
    const auto r = run("getfattr --only-values --absolute-names -n " + shellQuoted(fullName) + " " + shellQuoted(path));
    if (r.status != 0) return std::nullopt;
    return r.output;
}

// Sets an attribute with setfattr; the value in setfattr's own notation ("text" or 0x hex).
inline bool setfattr(const fs::path& path, const std::string& fullName, const std::string& value) {
    return run("setfattr -n " + shellQuoted(fullName) + " -v " + shellQuoted(value) + " " + shellQuoted(path)).status == 0;
}

inline std::optional<std::string> idTag(const fs::path& path) {
    return getfattr(path, "user.com.brennovar.cueline.id");
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path.string());
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::string readFile(const fs::path& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "<missing>";
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
    return out;
}

// Whether `gio trash --list` lists an item trashed from `original`. gvfsd-trash learns of
// changes through file monitors, a moment after they happen: ask until it agrees with
// `listed` or a few seconds have passed.
inline bool gioTrashLists(const fs::path& original, bool listed = true) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        const bool found = run("gio trash --list").output.find("\t" + original.string() + "\n") != std::string::npos;
        if (found == listed) return listed;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return !listed;
}

template <typename F>
FileError fileErrorOf(F&& f) {
    try {
        f();
    } catch (const FileError& e) {
        return e;
    }
    ADD_FAILURE() << "no FileError thrown";
    return FileError(FileError::Operation::read, 0);
}

}  // namespace quillaro::disktest
