// A real drag with the pointer of the test X server: a script row dropped onto a folder row.

#include <QProcess>
#include <QTimer>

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
        // The press and the moves in one xdotool run; the release only once the sidebar sees the
        // drag over the folder. While the drag runs this thread is in Qt's drag loop, where only
        // timers reach the test: a timer sends the release, and nudges the pointer when the moves
        // all came before the drag began, on a machine too busy to keep up with them.
        const auto at = [](QPoint p) { return QStringList{"mousemove", QString::number(p.x()), QString::number(p.y())}; };
        QStringList gesture = at(from) + QStringList{"sleep", "0.2", "mousedown", "1", "sleep", "0.2"};
        for (int step = 1; step <= 6; ++step) {
            gesture += at(from + (to - from) * step / 6) + QStringList{"sleep", "0.1"};
        }
        QProcess press, release;
        press.start("xdotool", gesture);
        QVERIFY(press.waitForStarted());
        QTimer driver;
        int nudges = 0;
        bool released = false;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (released || press.state() != QProcess::NotRunning) return;
            if (f.state().dropTarget() == std::optional<std::string>("Ideas")) {
                released = true;
                release.start("xdotool", QStringList{"sleep", "0.2", "mouseup", "1"});
            } else {
                const int dx = (++nudges % 2 == 0) ? 1 : -1;
                QProcess::startDetached("xdotool", at(to + QPoint(dx, 0)));
            }
        });
        driver.start(250);
        QVERIFY(waitUntil([&] { return f.exists("Ideas/Notes.txt"); }, 30000));
        driver.stop();
        QVERIFY(f.state().expanded().contains("Ideas"));
        QCOMPARE(f.state().dropTarget(), std::nullopt);
        QCOMPARE(f.store->selection(), std::optional<std::string>("Other.txt"));  // dragging is no click
        QVERIFY(waitUntil([&] { return release.state() == QProcess::NotRunning; }, 10000));
        QCOMPARE(press.exitCode(), 0);
        QCOMPARE(release.exitCode(), 0);
    }
};

QUILLARO_WIDGET_TEST_MAIN(SidebarDragTests)
#include "SidebarDragTests.moc"
