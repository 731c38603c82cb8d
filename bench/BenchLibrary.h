/*
 * Writes one script into a throwaway folder and opens a real store on it, so benchmarks can edit
 * text and time the views that follow. The script and the saved selection must be on disk before
 * the store is made, as the store is to open with that script. The store runs on a manual
 * timeline, which the benchmark advances itself through the same object.
 */
#pragma once

// A real library store over one script, for the benchmarks of views beside it.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "BenchApplication.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/library/VersionStore.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/platform/UserDefaults.h"

namespace quillaro::bench {

namespace fs = std::filesystem;

// A library with one script open, on the scratch disk; removed at the end.
class BenchLibrary {
public:
    explicit BenchLibrary(const std::string& text, const std::string& name = "bench-versions-") {
        bench::viewApplication();
        const char* scratch = std::getenv("QUILLARO_SCRATCH");
        // An empty QUILLARO_SCRATCH counts as unset and falls back to the system's temporary
        // folder.
        folder_ = fs::path(scratch && *scratch ? scratch : fs::temp_directory_path().c_str()) /
                  (name + std::to_string(std::random_device{}()));
        const ScriptLibrary library(folder_ / "Scripts", Trash(folder_ / "Trash"));
        library.prepare();
        library.write(text, library.createScript("Talk", std::nullopt));
        defaults_ = std::make_unique<UserDefaults>(folder_ / "config", std::string(UserDefaults::standardDomain));
        defaults_->set(LibraryStore::lastOpenScriptKey, "Talk.txt");
        LibraryStore::Services services = LibraryStore::Services::real();
        services.timeline = timeline_;
        services.defaults = defaults_.get();
        store_ = std::make_unique<LibraryStore>(library, services);
    }
    ~BenchLibrary() {
        // The store goes while its files still exist; a failed removal is ignored, since a
        // destructor must not throw.
        store_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    LibraryStore& store() { return *store_; }
    const std::shared_ptr<ManualTimeline>& timeline() const { return timeline_; }
    UserDefaults& defaults() { return *defaults_; }
    // Where the script's versions are kept.
    fs::path versionsFolder() const {
        const ScriptLibrary library(folder_ / "Scripts", Trash(folder_ / "Trash"));
        return VersionStore::alongside(library).root / ScriptIdentity::identifier(folder_ / "Scripts" / "Talk.txt");
    }

private:
    fs::path folder_;
    std::shared_ptr<ManualTimeline> timeline_ = std::make_shared<ManualTimeline>();
    // The store is handed a bare pointer to this, so it stays declared before store_ and is
    // destroyed after it.
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<LibraryStore> store_;
};

}  // namespace quillaro::bench
