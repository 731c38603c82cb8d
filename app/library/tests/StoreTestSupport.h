#pragma once

// A library store over a fresh library on the scratch disk (ext4, with "user." attributes), its
// own settings document, the real Trash of the test environment and a manual timeline.

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Command.h"
#include "DiskTools.h"
#include "FilesScratch.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/librarybrowser/LibraryStore.h"

namespace quillaro::testing {

namespace fs = std::filesystem;

inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "library_browser_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

// Runs the event loop until `done` holds or the time is up; whether it held.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    application();
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the event loop for a while (what must not happen has had its chance).
inline void spin(std::chrono::milliseconds time) {
    waitUntil([] { return false; }, time);
}

inline std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// What tells one file apart from its replacement: the inode and the modification time.
struct FileStamp {
    ino_t inode = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

inline FileStamp stampOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return {info.st_ino, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec};
}

// A file or folder that refuses every change while this lives; the case fails when it cannot.
class Immutable : public test::Immutable {
public:
    explicit Immutable(fs::path path) : test::Immutable(std::move(path)) { EXPECT_TRUE(applied()) << this->path(); }
};

// Counts a store signal's emissions.
class Emissions {
public:
    template <class Signal>
    Emissions(const LibraryStore& store, Signal signal) {
        QObject::connect(&store, signal, &context_, [this] { ++count_; });
    }
    int count() const { return count_; }

private:
    QObject context_;
    int count_ = 0;
};

// A storage folder with "Scripts" (the library), ".versions" and "library.sqlite" beside it, a
// settings document of the test's own, and the store over them.
class StoreFixture : public ::testing::Test {
protected:
    StoreFixture() : defaults(scratch / "config", std::string(UserDefaults::standardDomain)) { application(); }
    ~StoreFixture() override { store.reset(); }

    fs::path root() const { return scratch / "Scripts"; }
    fs::path file(const std::string& id) const { return root() / id; }
    fs::path index() const { return scratch / "library.sqlite"; }
    void writeScript(const std::string& id, const std::string& text) const { writeText(file(id), text); }

    LibraryStore::Services services() {
        auto real = LibraryStore::Services::real();
        real.timeline = timeline;
        real.defaults = &defaults;
        return real;
    }
    LibraryStore& open() {
        store.reset();
        store = std::make_unique<LibraryStore>(ScriptLibrary(root()), services());
        return *store;
    }
    // The store with the script selected and loaded.
    LibraryStore& openAt(const std::string& id) {
        defaults.set(LibraryStore::lastOpenScriptKey, id);
        return open();
    }
    void advance(double seconds) { timeline->advanceSeconds(seconds); }
    // Closes the store and removes the library with its history, for the next case of a table.
    void clearLibrary() {
        store.reset();
        for (const char* name : {"Scripts", ".versions", "library.sqlite", "library.sqlite-wal", "library.sqlite-shm"}) {
            fs::remove_all(scratch / name);
        }
    }

    ScratchFolder scratch;
    UserDefaults defaults;
    std::shared_ptr<ManualTimeline> timeline = std::make_shared<ManualTimeline>();
    std::unique_ptr<LibraryStore> store;
};

}  // namespace quillaro::testing
