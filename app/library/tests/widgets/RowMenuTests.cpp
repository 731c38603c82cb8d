// The row menu on real items and takes: its entries, revealing takes in the file manager, moving
// to the top level, duplicating and deleting.

#include <QMenu>

#include "quillaro/kit/testing/FakeFileManager.h"
#include "quillaro/librarybrowser/DeletionToast.h"
#include "support/SidebarFixture.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Flattens a menu into strings so that one comparison checks order, grouping and enabled state
// together. A separator becomes "-", and a disabled entry gets a suffix, as in "Move to Top Level
// (off)".
QStringList titles(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? "-" : a->text() + (a->isEnabled() ? "" : " (off)"));
    return out;
}

// Returns null when no text matches. The tests call trigger() on the result directly, so a title
// must be exact, including the number in "Show All 2 Recordings in File Manager".
QAction* entry(QMenu* menu, const QString& title) {
    for (QAction* a : menu->actions()) {
        if (a->text() == title) return a;
    }
    return nullptr;
}

}  // namespace

// Each test gets a D-Bus daemon of its own, started in init() and stopped in cleanup(), so no file
// manager on the real session bus can answer the requests made here.
class RowMenuTests : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateBus> bus_;

    QMenu* menuFor(SidebarFixture& f, const std::string& id) {
        return f.outline().popUpMenu(*LibraryTree::find(id, f.store->items()), QPoint(10, 10));
    }

private slots:
    void init() {
        bus_ = std::make_unique<PrivateBus>();
        // A failure inside init() makes Qt Test skip the test function, so no test runs without
        // its bus.
        QVERIFY2(bus_->isRunning(), "dbus-daemon did not start");
    }
    void cleanup() {
        // Triggering an entry from code leaves the menu open, so a popup still showing is closed
        // before the next test starts.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        bus_.reset();
    }

    void theEntriesFollowTheItemAndItsTakes() {
        SidebarFixture f;
        f.add("Talks/Intro.txt");
        f.add("Keynote.txt");
        f.open("Keynote.txt");
        addTakes(f, "Keynote.txt", {"k1.mov", "k2.mov", "k3.mov", "k4.mov"});
        addTakes(f, "Talks/Intro.txt", {"i1.mov"});
        // Keynote.txt is already at the top level, so its move entry is disabled. Four takes give
        // one entry for the latest and one for all of them; the single take of Intro gives just
        // one entry.
        QCOMPARE(titles(menuFor(f, "Keynote.txt")),
                 (QStringList{"New Script Here", "New Folder Here", "-", "Rename", "Duplicate", "-",
                              "Show Latest Recording in File Manager", "Show All 4 Recordings in File Manager", "-",
                              "Move to Top Level (off)", "-", "Delete"}));
        QCOMPARE(titles(menuFor(f, "Talks/Intro.txt")),
                 (QStringList{"New Script Here", "New Folder Here", "-", "Rename", "Duplicate", "-",
                              "Show Recording in File Manager", "-", "Move to Top Level", "-", "Delete"}));
        // A folder has neither Duplicate nor recording entries, and the separator of the missing
        // group goes too.
        QCOMPARE(titles(menuFor(f, "Talks")), (QStringList{"New Script Here", "New Folder Here", "-", "Rename", "-",
                                                            "Move to Top Level (off)", "-", "Delete"}));
    }

    void takesAreShownInTheFileManagerByTheirUris() {
        SidebarFixture f;
        f.add("Keynote.txt");
        f.open("Keynote.txt", FileReveal(bus_->connect("sidebar")));
        const auto files = addTakes(f, "Keynote.txt", {"Keynote 2026-03-01 at 10.00.mov", "Grüße Zoë.mov"});
        // The fake has to be on the bus before an entry is triggered, or there would be nobody to
        // receive the request.
        FakeFileManager manager(*bus_);
        OpenedUrls opened;
        // Builds the percent-encoded form expected on the bus: a space becomes %20 and "ü" becomes
        // %C3%BC, its two UTF-8 bytes.
        const auto uri = [](const fs::path& p) { return QString::fromUtf8(QUrl::fromLocalFile(QString::fromStdString(p)).toEncoded()); };

        entry(menuFor(f, "Keynote.txt"), "Show Latest Recording in File Manager")->trigger();
        QVERIFY(waitUntil([&] { return manager.shown().size() == 1; }));
        QCOMPARE(manager.shown()[0], QStringList{uri(files[0])});
        QVERIFY(manager.shown()[0][0].contains("Keynote%202026-03-01%20at%2010.00.mov"));

        entry(menuFor(f, "Keynote.txt"), "Show All 2 Recordings in File Manager")->trigger();
        QVERIFY(waitUntil([&] { return manager.shown().size() == 2; }));
        // Both takes arrive in a single request, the latest first.
        QCOMPARE(manager.shown()[1], (QStringList{uri(files[0]), uri(files[1])}));
        QVERIFY(manager.shown()[1][1].endsWith("Gr%C3%BC%C3%9Fe%20Zo%C3%AB.mov"));
        QVERIFY(opened.urls.empty());
    }

    void withoutAFileManagerTheTakesFolderOpens() {
        SidebarFixture f;
        f.add("Keynote.txt");
        f.open("Keynote.txt", FileReveal(bus_->connect("sidebar")));
        const auto files = addTakes(f, "Keynote.txt", {"One take.mov", "Another take.mov"});
        OpenedUrls opened;
        entry(menuFor(f, "Keynote.txt"), "Show All 2 Recordings in File Manager")->trigger();
        QVERIFY(waitUntil([&] { return !opened.urls.empty(); }));
        // Waits a little longer after the first URL, so that a second opening would be noticed.
        // Two takes in one folder must open that folder once.
        QTest::qWait(50);
        QCOMPARE(opened.urls, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(files[0].parent_path()))});
    }

    void moveDuplicateAndDelete() {
        SidebarFixture f;
        f.add("Talks/Intro.txt", "Intro words.");
        f.add("Notes.txt");
        f.open("Talks/Intro.txt");
        // Still unsaved when the move is triggered, so the text read from the new place shows that
        // moving writes it out first.
        f.store->edit("Edited intro.");
        entry(menuFor(f, "Talks/Intro.txt"), "Move to Top Level")->trigger();
        QVERIFY(f.exists("Intro.txt"));
        QCOMPARE(f.store->selection(), std::optional<std::string>("Intro.txt"));
        std::ifstream in(f.file("Intro.txt"));
        QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), std::string("Edited intro."));

        entry(menuFor(f, "Intro.txt"), "Duplicate")->trigger();
        QVERIFY(f.exists("Intro copy.txt"));
        QCOMPARE(f.store->selection(), std::optional<std::string>("Intro copy.txt"));

        // Deleting the open script: another is opened and the toast names the deleted one.
        entry(menuFor(f, "Intro copy.txt"), "Delete")->trigger();
        QVERIFY(!f.exists("Intro copy.txt"));
        QVERIFY(f.store->selection().has_value());
        QVERIFY(f.store->selection() != std::optional<std::string>("Intro copy.txt"));
        QCOMPARE(f.sidebar->toast()->shown()->item.name, std::string("Intro copy"));
        // The deleted script is in the Trash, not erased.
        QVERIFY(SidebarFixture::inTrash(f.file("Intro copy.txt")));
    }
};

QUILLARO_WIDGET_TEST_MAIN(RowMenuTests)
#include "RowMenuTests.moc"
