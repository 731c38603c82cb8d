/*
 * Builds a library store and its sidebar over a temporary folder and drives them with made-up
 * mouse and drag events. A test adds its files, then calls open, or openStore when it needs no
 * sidebar; the helpers that find or click rows need the sidebar open makes. The store works with
 * the fixture's own settings and with its manual timeline, which the test advances by hand.
 * addTakes puts tagged movies beside the library and has the open store scan them.
 */
#pragma once

// A real library folder on the scratch disk, its own settings document, the test
// environment's real Trash and a manual timeline, with the library store and the sidebar over
// them; and the hand that drives the sidebar's rows.

#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "quillaro/core/LibraryTree.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/librarybrowser/LibraryOutline.h"
#include "quillaro/librarybrowser/LibrarySidebar.h"
#include "quillaro/librarybrowser/LibraryStore.h"

namespace quillaro::test {

namespace fs = std::filesystem;

class SidebarFixture {
public:
    // QTemporaryDir replaces the X's with characters of its own, so each fixture gets a separate
    // folder under QUILLARO_SCRATCH. The settings lie in "config", next to "Scripts" and outside
    // the library.
    SidebarFixture()
        : dir_(QString::fromLocal8Bit(qgetenv("QUILLARO_SCRATCH")) + QStringLiteral("/sidebar-XXXXXX")),
          defaults_(path() / "config", std::string(UserDefaults::standardDomain)) {}
    // Members are destroyed in reverse order of declaration, which would take the settings and the
    // folder away before the store and the sidebar that use them. Both are therefore ended here,
    // the sidebar first because it refers to the store.
    ~SidebarFixture() {
        sidebar.reset();
        store.reset();
    }

    fs::path path() const { return dir_.path().toStdString(); }
    fs::path root() const { return path() / "Scripts"; }
    fs::path file(const std::string& id) const { return root() / id; }

    // "Talks/Intro.txt" writes a script, "Talks/Archive/" makes a folder.
    void add(const std::string& id, const std::string& text = "Words.") const {
        if (id.ends_with('/')) {
            fs::create_directories(root() / id);
            return;
        }
        // An output stream creates no folders, so for "Talks/Intro.txt" Talks has to be made
        // first.
        fs::create_directories(file(id).parent_path());
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a store reads it; binary mode keeps its line ends as given.
        std::ofstream(file(id), std::ios::binary) << text;
    }

    LibraryStore& openStore(const std::optional<std::string>& selected = std::nullopt) {
        // Ends the old pair before a new store opens on the same folder. References returned by
        // earlier calls to openStore or open are invalid from here on.
        sidebar.reset();
        store.reset();
        // Without `selected` the key keeps whatever it held, so a second call can reopen the
        // library with the settings as they were left.
        if (selected) defaults_.set(LibraryStore::lastOpenScriptKey, *selected);
        auto services = LibraryStore::Services::real();
        // The remaining services stay real; the timeline is shared with the test, and the settings
        // are passed by address, so the fixture must outlive the store.
        services.timeline = timeline;
        services.defaults = &defaults_;
        store = std::make_unique<LibraryStore>(ScriptLibrary(root()), services);
        return *store;
    }

    // The store and the sidebar, 280 by 640, shown.
    LibrarySidebar& open(const std::optional<std::string>& selected = std::nullopt, FileReveal reveal = FileReveal()) {
        openStore(selected);
        sidebar = std::make_unique<LibrarySidebar>(*store, nullptr, std::move(reveal));
        sidebar->resize(280, 640);
        sidebar->show();
        // Lets the pending show and layout events run before a test asks for row positions.
        QApplication::processEvents();
        return *sidebar;
    }

    LibraryOutline& outline() const { return *sidebar->outline(); }
    SidebarState& state() const { return sidebar->state(); }

    // An id without a row gives a warning and an empty rectangle, so a later click lands at no
    // useful point; the warning tells which id was wrong.
    QRect row(const std::string& id) const {
        const auto rect = outline().rowRect(id);
        if (!rect) qWarning("no row for %s", id.c_str());
        return rect.value_or(QRect());
    }
    QPoint nameOf(const std::string& id) const { return row(id).center(); }
    void click(const std::string& id) const { QTest::mouseClick(&outline(), Qt::LeftButton, {}, nameOf(id)); }
    // The single click goes first, as with a real mouse, so the row has had an ordinary click
    // before the double click arrives.
    void doubleClick(const std::string& id) const {
        QTest::mouseClick(&outline(), Qt::LeftButton, {}, nameOf(id));
        QTest::mouseDClick(&outline(), Qt::LeftButton, {}, nameOf(id));
    }
    // The disclosure control's place depends on the row's depth, so the row's own disclosureRect
    // gives it and no pixel numbers are needed here. An unknown id counts as depth 0, and row
    // warns about it.
    void toggle(const std::string& id) const {
        const auto index = outline().rowIndex(id);
        const int depth = index ? outline().rows()[*index].depth : 0;
        QTest::mouseClick(&outline(), Qt::LeftButton, {}, LibraryRow::disclosureRect(row(id), depth).center());
    }
    // A placeholder row has no item to take an id from and is listed as "(empty)".
    std::vector<std::string> visibleIDs() const {
        std::vector<std::string> ids;
        for (const auto& r : outline().rows()) ids.push_back(r.isPlaceholder() ? "(empty)" : r.item->id);
        return ids;
    }
    bool exists(const std::string& id) const { return LibraryTree::find(id, store->items()).has_value(); }

    // Sends a drag of `text` (nothing: a drag without text) over `at` of `target` and drops it
    // there; whether the drop was taken.
    static bool drop(QWidget* target, QPoint at, const std::optional<QString>& text) {
        // The three events are sent directly, in the order of a real drag, and each is handled
        // before sendEvent returns, so `mime` can live on the stack. The result comes from the
        // drop event alone: a refused enter or move doesn't hold back the drop.
        QMimeData mime;
        if (text) mime.setText(*text);
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        QDropEvent dropped(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }
    // Stops before the drop, so the target's marks stay for the test to look at. Moving on to
    // another widget sends no leave event to the first; call leave for that.
    static void hover(QWidget* target, QPoint at, const QString& text) {
        QMimeData mime;
        mime.setText(text);
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
    }
    static void leave(QWidget* target) {
        QDragLeaveEvent leaving;
        QApplication::sendEvent(target, &leaving);
    }

    // Whether `gio trash --list` names the file, asked until it agrees (gvfs learns of changes a
    // moment late).
    static bool inTrash(const fs::path& original) {
        // Each try runs gio afresh and gives it up to five seconds. The full original path is
        // looked for anywhere in the listing, and the fixture's unique folder name keeps equally
        // named files of other fixtures from matching.
        return waitUntil(
            [&] {
                QProcess gio;
                gio.start(QStringLiteral("gio"), {QStringLiteral("trash"), QStringLiteral("--list")});
                gio.waitForFinished(5000);
                return QString::fromUtf8(gio.readAllStandardOutput()).contains(QString::fromStdString(original.string()));
            },
            10000);
    }

    std::shared_ptr<ManualTimeline> timeline = std::make_shared<ManualTimeline>();
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<LibrarySidebar> sidebar;

private:
    // Must be declared before defaults_, whose constructor arguments call path() and so need this
    // folder to exist.
    QTemporaryDir dir_;
    UserDefaults defaults_;
};

}  // namespace quillaro::test

#include <qcoro/qcorotask.h>
#include <sys/stat.h>
#include <utime.h>

#include "quillaro/library/RecordingLink.h"
#include "quillaro/library/ScriptIdentity.h"

namespace quillaro::test {

// Take files tagged with a script's identity in a folder of their own, the first the newest;
// the store then scans them.
inline std::vector<fs::path> addTakes(SidebarFixture& f, const std::string& scriptID,
                                      const std::vector<std::string>& names) {
    // The folder is a sibling of "Scripts", so the movies are no part of the library. The store
    // must be open already, as its scan is started below.
    const fs::path folder = f.path() / "Videos";
    fs::create_directories(folder);
    std::vector<fs::path> files;
    const auto identity = ScriptIdentity::identifier(f.file(scriptID));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const fs::path file = folder / names[i];
        std::ofstream(file, std::ios::binary) << "movie";
        RecordingLink::tag(file, identity);
        // Makes each take a minute older than the one before: three names get ages of 0, 60 and
        // 120 seconds. Files written in quick succession could otherwise share a time and have no
        // certain order. It comes after the writing, which would set the time anew.
        const utimbuf times{std::time(nullptr) - std::time_t(i) * 60, std::time(nullptr) - std::time_t(i) * 60};
        ::utime(file.c_str(), &times);
        files.push_back(file);
    }
    bool done = false;
    // The store and the folder are passed as parameters, not captured, since the coroutine goes on
    // after this temporary lambda is gone.
    [](LibraryStore& s, fs::path from, bool& finished) -> QCoro::Task<> {
        co_await s.refreshRecordings(std::move(from));
        finished = true;
    }(*f.store, folder, done);
    waitUntil([&] { return done; });
    return files;
}

}  // namespace quillaro::test
