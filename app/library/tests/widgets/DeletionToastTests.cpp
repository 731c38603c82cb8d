// The deletion toast on a manual timeline over the real store and the real Trash.

#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/librarybrowser/DeletionToast.h"
#include "support/SidebarFixture.h"

using namespace quillaro;
using namespace quillaro::test;

class DeletionToastTests : public QObject {
    Q_OBJECT

    static void remove(SidebarFixture& f, const std::string& id) {
        f.store->deleteItem(*LibraryTree::find(id, f.store->items()));
    }

private slots:
    void theTextNamesTheItemAsItIs() {
        const Deletion d{ScriptItem("Say \"hi\"  now.txt", "Say \"hi\"  now", ScriptItem::Kind::script), std::nullopt};
        QCOMPARE(DeletionToast::text(d), QStringLiteral("\u201CSay \"hi\"  now\u201D moved to the Trash"));
    }

    // Short of room the name gives way first, keeping what happened to it.
    void aLongNameIsShortenedInItsMiddleBeforeTheRestOfTheText() {
        const QFontMetrics metrics(KitFonts::system(KitFonts::calloutSize));
        const QString name = QStringLiteral("Keynote draft copy");
        const QString whole = QStringLiteral("\u201CKeynote draft copy\u201D moved to the Trash");
        const int full = metrics.horizontalAdvance(whole);
        const int tail = metrics.horizontalAdvance(QStringLiteral("\u201D moved to the Trash"));
        for (const int width : {full + 10, full, full - 1, full - 40, tail + 40}) {
            const QString shown = DeletionToast::fitted(name, metrics, width);
            QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
            QVERIFY2(shown.endsWith(QStringLiteral("\u201D moved to the Trash")), qPrintable(shown));
            QVERIFY(shown.startsWith(QChar(0x201C)));
            QCOMPARE(shown == whole, width >= full);
            if (width < full) QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        }
        // Not even the sentence fits: it is cut at its end.
        const QString cut = DeletionToast::fitted(name, metrics, 60);
        QVERIFY(metrics.horizontalAdvance(cut) <= 60);
        QVERIFY(cut.endsWith(QChar(0x2026)));
    }

    void aSecondDeletionReplacesTheFirstAndGetsTheFullLifetime() {
        SidebarFixture f;
        for (const char* id : {"One.txt", "Two.txt", "Three.txt"}) f.add(id);
        f.open("Three.txt");
        DeletionToast& toast = *f.sidebar->toast();
        QVERIFY(!toast.shown());
        remove(f, "One.txt");
        QCOMPARE(toast.shown()->item.name, std::string("One"));
        QVERIFY(waitUntil([&] { return toast.presence() == 1; }));
        f.timeline->advanceSeconds(3);
        remove(f, "Two.txt");
        QCOMPARE(toast.shown()->item.name, std::string("Two"));
        f.timeline->advanceSeconds(5.9);  // 8.9 s: the first deletion's wait has run out, the second's not
        QVERIFY(f.store->lastDeletion().has_value());
        QCOMPARE(toast.shown()->item.name, std::string("Two"));
        f.timeline->advanceSeconds(0.1);  // 9 s
        QCOMPARE(f.store->lastDeletion(), std::nullopt);
        QVERIFY(!toast.shown());
        QVERIFY(waitUntil([&] { return toast.presence() == 0 && toast.height() == 0; }));
        // Gone from the sidebar, still in the Trash; Undo has nothing left to restore.
        QVERIFY(SidebarFixture::inTrash(f.file("One.txt")));
        QVERIFY(SidebarFixture::inTrash(f.file("Two.txt")));
        f.store->undoDelete();
        QVERIFY(!f.exists("Two.txt"));
    }

    void undoJustBeforeTheEndRestoresAndTheOldWaitDoesNothing() {
        SidebarFixture f;
        for (const char* id : {"One.txt", "Two.txt", "Three.txt"}) f.add(id);
        f.open("One.txt");
        DeletionToast& toast = *f.sidebar->toast();
        remove(f, "One.txt");
        QVERIFY(waitUntil([&] { return toast.undoButton()->isVisible(); }));
        f.timeline->advanceSeconds(5.9);
        toast.undoButton()->click();
        QVERIFY(f.exists("One.txt"));
        QCOMPARE(f.store->selection(), std::optional<std::string>("One.txt"));
        QVERIFY(!toast.shown());
        // A deletion right after: the undone one's wait, due at 6 s, leaves it alone.
        f.timeline->advanceSeconds(0.05);
        remove(f, "Two.txt");
        f.timeline->advanceSeconds(1);
        QCOMPARE(toast.shown()->item.name, std::string("Two"));
        f.timeline->advanceSeconds(5);
        QVERIFY(!toast.shown());
    }
};

QUILLARO_WIDGET_TEST_MAIN(DeletionToastTests)
#include "DeletionToastTests.moc"
