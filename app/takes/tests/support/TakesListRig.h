#pragma once

// The takes list in the real library sidebar, over a real library on the scratch disk and the
// real library store, with take files made, tagged and dated in a takes folder beside it, the
// phone side's fake, a manual timeline and a clock pinned at a Tuesday afternoon in Berlin.

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "TakeFileFixtures.h"
#include "FakePhone.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/takes/SidebarTakes.h"
#include "quillaro/takes/TakeRow.h"
#include "support/SidebarFixture.h"

namespace quillaro::test {

struct TakesListRig {
    // Tuesday 3 March 2026, 15:00 in Berlin.
    static constexpr double pinnedNow = 1772546400;

    TakesListRig() { clock->setWall(json::dateFromSeconds1970(pinnedNow)); }
    ~TakesListRig() = default;

    fs::path takes() const { return f.path() / "Videos"; }

    // The sidebar with the takes list in its slot, the script selected.
    SidebarTakes& open(const std::optional<std::string>& selected, FileReveal reveal = FileReveal()) {
        f.open(selected, reveal);
        SidebarTakes::Services services{reveal, f.timeline, clock, "en_US", "Europe/Berlin"};
        list = new SidebarTakes(*f.store, &phone, services);
        f.sidebar->setTakesList(list);
        QApplication::processEvents();
        return *list;
    }

    // A take of the script, `minutesAgo` old; a movie made by ffmpeg when `size` is given.
    fs::path add(const std::string& scriptID, const std::string& name, int minutesAgo, TakeTags tags = {},
                 std::optional<QSize> size = std::nullopt) {
        const fs::path file = takes() / name;
        if (size) {
            makeMovie(file, size->width(), size->height());
        } else if (file.extension() == ".m4a") {
            makeSound(file);
        } else {
            writeBytes(file);
        }
        if (!tags.script) tags.script = ScriptIdentity::identifier(f.file(scriptID));
        tag(file, tags);
        setModified(file, clock->wallNow() - std::chrono::minutes(minutesAgo));
        return file;
    }

    // The store scans the takes folder, as after a take.
    void rescan() {
        bool done = false;
        [](LibraryStore& s, fs::path from, bool& finished) -> QCoro::Task<> {
            co_await s.refreshRecordings(std::move(from));
            finished = true;
        }(*f.store, takes(), done);
        waitUntil([&] { return done; }, 5000);
        QApplication::processEvents();
    }
    // Waits for a rescan a row asked for: until the rows are these titles.
    bool showsTitles(const std::vector<std::string>& expected) {
        return waitUntil([&] { return titles() == expected; }, 5000);
    }

    std::vector<std::string> titles() const {
        std::vector<std::string> result;
        for (const TakeRow* row : list->rows()) result.push_back(row->title());
        return result;
    }
    TakeRow& row(std::size_t i) const { return *list->rows().at(i); }

    FakePhone phone;  // made first, so it outlives the views that read it
    SidebarFixture f;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    SidebarTakes* list = nullptr;  // the sidebar's
};

}  // namespace quillaro::test
