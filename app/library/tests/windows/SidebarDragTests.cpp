// A real drag with the pointer of the test X server: a script row dropped onto a folder row.

#include <QProcess>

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
        // One xdotool run for the whole gesture: while the drag runs, this thread is in Qt's drag
        // loop and could not start the next step itself.
        const auto at = [](QPoint p) { return QStringList{"mousemove", QString::number(p.x()), QString::number(p.y())}; };
        QStringList gesture = at(from) + QStringList{"sleep", "0.2", "mousedown", "1", "sleep", "0.2"};
        for (int step = 1; step <= 6; ++step) {
            gesture += at(from + (to - from) * step / 6) + QStringList{"sleep", "0.1"};
        }
        gesture += QStringList{"sleep", "0.3", "mouseup", "1"};
        QProcess xdotool;
        xdotool.start("xdotool", gesture);
        QVERIFY(xdotool.waitForStarted());
        QVERIFY(waitUntil([&] { return f.exists("Ideas/Notes.txt"); }, 15000));
        QVERIFY(f.state().expanded().contains("Ideas"));
        QCOMPARE(f.state().dropTarget(), std::nullopt);
        QCOMPARE(f.store->selection(), std::optional<std::string>("Other.txt"));  // dragging is no click
        QVERIFY(waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 10000));
        QCOMPARE(xdotool.exitCode(), 0);
    }
};

QUILLARO_WIDGET_TEST_MAIN(SidebarDragTests)
#include "SidebarDragTests.moc"
