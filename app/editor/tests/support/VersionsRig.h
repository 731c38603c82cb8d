#pragma once

// What the version panes' tests stand on: a library store over a fresh library on the scratch
// disk (its scripts, ".versions" and the SQLite index beside them), a settings document of the
// test's own and a manual timeline for every wait; the index read back with the sqlite3 tool.

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <unicode/locid.h>

#include "Command.h"
#include "DiskTools.h"
#include "ScratchFolder.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/platform/UserDefaults.h"

namespace quillaro::test {

namespace fs = std::filesystem;

// The dates the panes show, in British English and UTC, whatever the machine's locale and zone.
inline void pinDates() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_GB"), status);
    qputenv("TZ", "UTC");
}

struct VersionsRig {
    ScratchFolder scratch;
    UserDefaults defaults{scratch / "config", std::string(UserDefaults::standardDomain)};
    std::shared_ptr<ManualTimeline> timeline = std::make_shared<ManualTimeline>();
    std::unique_ptr<LibraryStore> store;

    fs::path root() const { return scratch / "Scripts"; }
    fs::path index() const { return scratch / "library.sqlite"; }
    fs::path file(const std::string& id) const { return root() / id; }

    // The store with the script written and open.
    LibraryStore& open(const std::string& id, const std::string& text) {
        fs::create_directories(file(id).parent_path());
        std::ofstream(file(id), std::ios::binary) << text;
        defaults.set(LibraryStore::lastOpenScriptKey, id);
        auto services = LibraryStore::Services::real();
        services.timeline = timeline;
        services.defaults = &defaults;
        store = std::make_unique<LibraryStore>(ScriptLibrary(root()), services);
        return *store;
    }

    // Saves a version of this text under the label; the saved version.
    ScriptVersion version(const std::string& text, const std::string& label) {
        store->edit(text);
        if (!store->saveVersion(label)) throw std::runtime_error("no version saved: " + store->failure().value_or(""));
        return store->history().front();
    }

    std::string sqlite(const std::string& query) const {
        return run("sqlite3 -readonly " + shellQuoted(index().string()) + " " + shellQuoted(query)).output;
    }
    // The index's labels, newest first, one a line.
    std::string labels() const { return sqlite("SELECT label FROM versions ORDER BY saved_at DESC, file DESC;"); }
    // The label of the version the index marks current, or nothing.
    std::string currentLabel() const {
        return sqlite("SELECT v.label FROM script_state s JOIN versions v "
                      "ON v.script_id = s.script_id AND v.file = s.current_file;");
    }
    std::string fileText(const std::string& id) const {
        std::ifstream in(file(id), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void advance(double seconds) { timeline->advanceSeconds(seconds); }
};

}  // namespace quillaro::test
