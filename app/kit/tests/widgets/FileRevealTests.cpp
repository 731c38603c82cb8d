/*
 * Checks a chain of fallbacks for showing files to the user: one call to a file manager on D-Bus,
 * then opening the folders, then a message that says where the file is. Whether a test puts a
 * FakeFileManager on its bus decides which branch runs. Earlier tests collect opened URLs in
 * OpenedUrls, while the last two install DesktopOpener and replace PATH to control whether an
 * xdg-open can be found. Outcomes are awaited through the event loop, and where nothing should
 * happen a fixed pause gives an unwanted call time to show up.
 */
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "quillaro/kit/DesktopOpener.h"

#include "quillaro/kit/FileReveal.h"
#include "quillaro/kit/testing/FakeFileManager.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Three files in two folders, so a folder opened once per file would be noticed. The second name
// has a space, a comma and non-ASCII letters to exercise the URL encoding.
const std::vector<std::filesystem::path> takes{
    "/home/ada/Videos/Quillaro/Keynote 2026-03-01.mov",
    "/home/ada/Videos/Quillaro/Grüße, Zoë.mov",
    "/home/ada/Videos/Other/Intro.mov",
};

}  // namespace

// Qt Test runs the slots in the order they are declared, so a new test that relies on OpenedUrls
// belongs before the ones that install DesktopOpener.
class FileRevealTests : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateBus> bus_;

private slots:
    // A new bus for each test means no file manager from an earlier test can still answer.
    void init() {
        bus_ = std::make_unique<PrivateBus>();
        QVERIFY2(bus_->isRunning(), "dbus-daemon did not start");
    }
    void cleanup() { bus_.reset(); }

    void everyFileGoesToTheFileManagerInOneCall() {
        FakeFileManager manager(*bus_);
        OpenedUrls opened;
        // The FileReveal is a temporary, gone at the end of this statement, while its outcome is
        // awaited afterwards: a reveal under way must not need the object to live on.
        FileReveal(bus_->connect("revealer")).reveal(takes);
        QVERIFY(waitUntil([&] { return !manager.shown().empty(); }));
        // Spaces and non-ASCII letters are percent-encoded as UTF-8 bytes, so ü becomes %C3%BC,
        // while the comma stays as it is.
        const QStringList expected{
            "file:///home/ada/Videos/Quillaro/Keynote%202026-03-01.mov",
            "file:///home/ada/Videos/Quillaro/Gr%C3%BC%C3%9Fe,%20Zo%C3%AB.mov",
            "file:///home/ada/Videos/Other/Intro.mov",
        };
        QCOMPARE(manager.shown().size(), std::size_t(1));
        QCOMPARE(manager.shown().front(), expected);
        QTest::qWait(50);
        QVERIFY(opened.urls.empty());  // the file manager answered: no folder is opened besides
    }

    void withoutAFileManagerEachFolderOpensOnce() {
        OpenedUrls opened;
        FileReveal(bus_->connect("revealer")).reveal(takes);
        // The first two files share a folder, so three files give two URLs, in the order the
        // folders first appear.
        QVERIFY(waitUntil([&] { return opened.urls.size() == 2; }));
        QCOMPARE(opened.urls[0], QUrl::fromLocalFile("/home/ada/Videos/Quillaro"));
        QCOMPARE(opened.urls[1], QUrl::fromLocalFile("/home/ada/Videos/Other"));
    }

    void nothingToShowAsksNobody() {
        FakeFileManager manager(*bus_);
        OpenedUrls opened;
        FileReveal(bus_->connect("revealer")).reveal({});
        QTest::qWait(100);
        QVERIFY(manager.shown().empty());
        QVERIFY(opened.urls.empty());
    }

    void openingAFileHandsItsUrlToTheDesktop() {
        OpenedUrls opened;
        QVERIFY(FileReveal::open("/home/ada/Videos/Quillaro/Grüße, Zoë.mov"));
        QCOMPARE(opened.urls, std::vector<QUrl>{QUrl::fromLocalFile("/home/ada/Videos/Quillaro/Grüße, Zoë.mov")});
    }

    // Last: from here on the desktop's opener is the test program's handler of file: URLs. With
    // no file manager on the bus, the folder goes to xdg-open; when that is missing or fails, the
    // window says where the file is.
    void whenNothingShowsTheFileTheWindowSaysWhereItIs_data() {
        QTest::addColumn<QString>("opener");  // the xdg-open script on PATH, or none
        QTest::addColumn<bool>("told");
        QTest::newRow("no opener") << QString() << true;
        QTest::newRow("the opener finds no method") << QStringLiteral("exit 3") << true;
        QTest::newRow("the opener opens it") << QStringLiteral("exit 0") << false;
    }
    void whenNothingShowsTheFileTheWindowSaysWhereItIs() {
        QFETCH(QString, opener);
        QFETCH(bool, told);
        QTemporaryDir bin;
        // The file is closed at the end of this block, so the script is completely written before
        // anything runs it.
        if (!opener.isEmpty()) {
            QFile script(bin.filePath("xdg-open"));
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script notes its argument in a file beside itself, then exits with the row's
            // status. It names its shell by full path because PATH will hold nothing but this
            // directory.
            script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> %1/opened\n%2\n").arg(bin.path(), opener).toUtf8());
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        // Puts PATH back even when a failed check returns from the test early.
        const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
        qputenv("PATH", bin.path().toUtf8());
        DesktopOpener::install();
        std::vector<QString> messages;
        FileReveal(bus_->connect("revealer"), [&](const QString& m) { messages.push_back(m); }).reveal({takes[1]});
        if (told) {
            QVERIFY(waitUntil([&] { return !messages.empty(); }, 10000));
            QCOMPARE(messages, std::vector<QString>{
                QStringLiteral("No file manager could show the file. It is at /home/ada/Videos/Quillaro/Grüße, Zoë.mov")});
        } else {
            QVERIFY(waitUntil([&] { return QFile::exists(bin.filePath("opened")); }, 10000));
            QFile opened(bin.filePath("opened"));
            QVERIFY(opened.open(QIODevice::ReadOnly));
            // The folder is handed over, not the file; trimming drops the newline that echo adds.
            QCOMPARE(opened.readAll().trimmed(), QByteArray("file:///home/ada/Videos/Quillaro"));
            QTest::qWait(200);
            QVERIFY(messages.empty());
        }
    }

    void withoutAnyoneToTellTheMessageShowsOverTheActiveWindow() {
        QWidget window;
        window.show();
        window.activateWindow();
        // The message is looked for among this window's children, so the window has to be active
        // before the reveal starts.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QByteArray path = qgetenv("PATH");
        const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
        qputenv("PATH", "/nonexistent");
        DesktopOpener::install();
        FileReveal(bus_->connect("revealer")).reveal({takes[2]});
        QMessageBox* box = nullptr;
        QVERIFY(waitUntil([&] {
            // The box can exist before it is on screen, so both are waited for.
            box = window.findChild<QMessageBox*>();
            return box && box->isVisible();
        }, 10000));
        QVERIFY(box->text().contains(QStringLiteral("/home/ada/Videos/Other/Intro.mov")));
        box->close();
    }
};

QUILLARO_WIDGET_TEST_MAIN(FileRevealTests)
#include "FileRevealTests.moc"
