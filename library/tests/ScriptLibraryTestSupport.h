/*
 * Gives a disk test a folder of its own and the means to fill and inspect it without going through
 * the library being tested. A ScratchLibrary creates the folder, hands out a ScriptLibrary for its
 * "Scripts" part and removes everything when it goes out of scope.
 */
#pragma once

// A library in a fresh folder on the scratch disk (which carries "user." attributes), and the
// system's own tools (getfattr, setfattr, gio) to check what ended up on disk.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/platform/FileError.h"

#include "DiskTools.h"
#include "FileErrorOf.h"

namespace quillaro::disktest {

namespace fs = std::filesystem;

class ScratchLibrary {
public:
    ScratchLibrary() {
        const char* base = std::getenv("QUILLARO_SCRATCH");
        if (!base || !*base) throw std::runtime_error("QUILLARO_SCRATCH is not set: run the tests through scripts/test-env");
        // GoogleTest returns null here when no test is running, so a ScratchLibrary has to be made
        // within a test.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The random number keeps repeated or parallel runs of one test apart.
        folder_ = fs::path(base) / "library" / (std::string(info->name()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_ / "Scripts");
    }
    ~ScratchLibrary() {
        // The error_code form doesn't throw; an exception leaving a destructor would end the whole
        // test program.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // With two owners, the first to go would delete the folder under the other.
    ScratchLibrary(const ScratchLibrary&) = delete;
    ScratchLibrary& operator=(const ScratchLibrary&) = delete;

    // The storage folder holding "Scripts".
    const fs::path& folder() const { return folder_; }
    fs::path root() const { return folder_ / "Scripts"; }
    ScriptLibrary library() const { return ScriptLibrary(root()); }

private:
    fs::path folder_;
};

using test::fileErrorOf;
using test::getfattr;
using test::setfattr;

inline std::optional<std::string> idTag(const fs::path& path) {
    return getfattr(path, "user.com.brennovar.cueline.id");
}

// Makes missing parent folders, so a test can write a nested file in one step. An existing file is
// replaced.
inline void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path.string());
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::string readFile(const fs::path& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    // A marker instead of an empty string, so a missing file isn't taken for an empty one.
    if (!f) return "<missing>";
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
    return out;
}

// Whether gio lists an item trashed from `original`.
inline bool gioTrashLists(const fs::path& original, bool listed = true) {
    return test::gioTrashListHolds("\t" + original.string() + "\n", listed);
}

}  // namespace quillaro::disktest
