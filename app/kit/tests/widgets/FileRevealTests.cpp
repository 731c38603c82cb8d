#include <QTest>

#include "quillaro/kit/FileReveal.h"
#include "quillaro/kit/testing/FakeFileManager.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

const std::vector<std::filesystem::path> takes{
    "/home/ada/Videos/Quillaro/Keynote 2026-03-01.mov",
    "/home/ada/Videos/Quillaro/Grüße, Zoë.mov",
    "/home/ada/Videos/Other/Intro.mov",
};

}  // namespace

class FileRevealTests : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateBus> bus_;

private slots:
    void init() {
        bus_ = std::make_unique<PrivateBus>();
        QVERIFY2(bus_->isRunning(), "dbus-daemon did not start");
    }
    void cleanup() { bus_.reset(); }

    void everyFileGoesToTheFileManagerInOneCall() {
        FakeFileManager manager(*bus_);
        OpenedUrls opened;
        FileReveal(bus_->connect("revealer")).reveal(takes);
        QVERIFY(waitUntil([&] { return !manager.shown().empty(); }));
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
};

QUILLARO_WIDGET_TEST_MAIN(FileRevealTests)
#include "FileRevealTests.moc"
