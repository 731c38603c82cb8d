// A real drag with the pointer of the test X server: a script row dropped onto a folder row.

#include "support/SidebarFixture.h"

using namespace quillaro;
using namespace quillaro::test;

class SidebarDragTests : public QObject {
    Q_OBJECT
private slots:
    void aScriptDraggedOntoAFolderMovesIntoIt() {
        SidebarFixture f;
        f.add("Ideas/Draft.txt");
        f.add("Notes.txt");
        f.add("Other.txt");
        f.open("Other.txt");
        f.sidebar->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.sidebar.get()));
        const QPoint from = f.outline().mapToGlobal(f.nameOf("Notes.txt"));
        const QPoint to = f.outline().mapToGlobal(f.nameOf("Ideas"));
        QVERIFY(Pointer::drag(
            from, to, [&] { return f.state().dropTarget() == std::optional<std::string>("Ideas"); },
            [&] { return f.exists("Ideas/Notes.txt"); }));
        QVERIFY(f.state().expanded().contains("Ideas"));
        QCOMPARE(f.state().dropTarget(), std::nullopt);
        QCOMPARE(f.store->selection(), std::optional<std::string>("Other.txt"));  // dragging is no click
    }
};

QUILLARO_WIDGET_TEST_MAIN(SidebarDragTests)
#include "SidebarDragTests.moc"
