// Drops onto the sidebar through Qt's drag events: onto folder rows, the "Scripts" header and
// the rest of the scrolling area.

#include "quillaro/librarybrowser/SidebarLabels.h"
#include "quillaro/librarybrowser/SidebarSearchField.h"
#include "support/SidebarFixture.h"

using namespace quillaro;
using namespace quillaro::test;

class DropTests : public QObject {
    Q_OBJECT

    static void addLibrary(SidebarFixture& f) {
        for (const char* id : {"Talks/Intro.txt", "Talks/Keynote/Opening.txt", "Ideas/Draft.txt", "Notes.txt",
                               "Extra.txt"}) {
            f.add(id);
        }
    }

private slots:
    void aDropOnAFolderRowOpensItAndMovesTheFirstLine() {
        SidebarFixture f;
        addLibrary(f);
        f.open("Extra.txt");
        QVERIFY(!f.state().expanded().contains("Ideas"));
        QVERIFY(SidebarFixture::drop(&f.outline(), f.nameOf("Ideas"), QStringLiteral("Notes.txt\nExtra.txt")));
        QVERIFY(f.state().expanded().contains("Ideas"));
        QVERIFY(f.exists("Ideas/Notes.txt"));
        QVERIFY(f.exists("Extra.txt"));  // the second line is ignored
        QCOMPARE(f.state().dropTarget(), std::nullopt);
    }

    void refusedFolderDropsStillOpenTheTarget() {
        SidebarFixture f;
        addLibrary(f);
        f.open("Extra.txt");
        const auto before = f.store->items();
        struct Case {
            std::string target;
            QString dropped;
        };
        f.state().expand({"Talks"});
        for (const auto& c : {Case{"Talks", "Talks"}, Case{"Talks/Keynote", "Talks"}, Case{"Ideas", "No such item"}}) {
            QVERIFY(SidebarFixture::drop(&f.outline(), f.nameOf(c.target), c.dropped));
            QCOMPARE(f.store->items(), before);
            QVERIFY(f.state().expanded().contains(c.target));
        }
        // A drag without text is not taken and changes nothing.
        f.toggle("Ideas");
        QVERIFY(!SidebarFixture::drop(&f.outline(), f.nameOf("Ideas"), std::nullopt));
        QVERIFY(!f.state().expanded().contains("Ideas"));
    }

    void theHeaderAndTheEmptySpaceMoveToTheTopLevel() {
        SidebarFixture f;
        addLibrary(f);
        f.open("Talks/Intro.txt");
        f.store->edit("Edited before the move.");
        // Onto the header: two lines move only the first, after the waiting edit is written.
        QVERIFY(SidebarFixture::drop(f.sidebar->header(), f.sidebar->header()->rect().center(),
                                     QStringLiteral("Talks/Intro.txt\nIdeas/Draft.txt")));
        QVERIFY(f.exists("Intro.txt"));
        QVERIFY(f.exists("Ideas/Draft.txt"));
        QCOMPARE(f.store->selection(), std::optional<std::string>("Intro.txt"));
        std::ifstream in(f.file("Intro.txt"));
        QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), std::string("Edited before the move."));

        // Onto the empty space below the outline: moved, and an earlier failure is cleared.
        f.store->setFailure("An earlier failure.");
        QWidget* content = f.sidebar->scrollArea()->widget();
        const QPoint below(content->width() / 2, content->height() - 20);
        QCOMPARE(content->childAt(below), nullptr);
        QVERIFY(SidebarFixture::drop(content, below, QStringLiteral("Ideas/Draft.txt")));
        QVERIFY(f.exists("Draft.txt"));
        QCOMPARE(f.store->failure(), std::nullopt);

        // Onto a script row: also the top level. An item already there stays where it is.
        f.state().expand({"Talks"});
        QVERIFY(SidebarFixture::drop(&f.outline(), f.nameOf("Notes.txt"), QStringLiteral("Talks/Keynote")));
        QVERIFY(f.exists("Keynote"));
        QVERIFY(SidebarFixture::drop(&f.outline(), f.nameOf("Notes.txt"), QStringLiteral("Notes.txt")));
        QVERIFY(f.exists("Notes.txt"));
        QVERIFY(!SidebarFixture::drop(f.sidebar->header(), f.sidebar->header()->rect().center(), std::nullopt));
    }

    void dropsOverTheTextFieldsAreTheSidebars() {
        SidebarFixture f;
        addLibrary(f);
        f.open("Extra.txt");
        QVERIFY(!f.sidebar->search()->field()->acceptDrops());
        f.doubleClick("Ideas");
        QVERIFY(!f.outline().renameField()->acceptDrops());
        // The takes list goes under its section label, inside the scrolling area.
        auto* takes = new QWidget;
        takes->setFixedHeight(40);
        f.sidebar->setTakesList(takes);
        QApplication::processEvents();
        QCOMPARE(takes->parentWidget(), f.sidebar->scrollArea()->widget());
        QVERIFY(takes->geometry().top() >= f.sidebar->takesLabel()->geometry().bottom());
        QCOMPARE(takes->geometry().left(), 20);
    }

    void theDropMarksFollowTheDrag() {
        SidebarFixture f;
        addLibrary(f);
        f.open("Extra.txt");
        auto& outline = f.outline();
        SidebarFixture::hover(&outline, f.nameOf("Ideas"), "Notes.txt");
        QCOMPARE(f.state().dropTarget(), std::optional<std::string>("Ideas"));
        QVERIFY(!f.state().rootTargeted());
        SidebarFixture::hover(&outline, f.nameOf("Talks"), "Notes.txt");  // straight from one folder to the next
        QCOMPARE(f.state().dropTarget(), std::optional<std::string>("Talks"));
        SidebarFixture::hover(&outline, f.nameOf("Extra.txt"), "Notes.txt");  // a script row: the top level
        QCOMPARE(f.state().dropTarget(), std::nullopt);
        QVERIFY(f.state().rootTargeted());
        SidebarFixture::leave(&outline);
        QVERIFY(!f.state().rootTargeted());

        // The header is highlighted while it is the target, and the folder symbol fills.
        QMimeData mime;
        mime.setText("Notes.txt");
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f.sidebar->header(), &enter);
        QVERIFY(f.state().rootTargeted());
        QVERIFY(waitUntil([&] { return f.sidebar->header()->highlight() == 1; }));
        SidebarFixture::leave(f.sidebar->header());
        QVERIFY(waitUntil([&] { return f.sidebar->header()->highlight() == 0; }));
    }
};

QUILLARO_WIDGET_TEST_MAIN(DropTests)
#include "DropTests.moc"
