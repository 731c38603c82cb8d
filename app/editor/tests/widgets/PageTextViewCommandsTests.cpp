// The page's chapter commands, its context menu and the read-from-here button.
#include <QMenu>
#include <QTest>

#include "PageHost.h"
#include "quillaro/editor/ReadFromHereButton.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Separators become "|" so that the order of a menu can be compared; a shortcut after a tab stays
// in the text.
QStringList titles(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out;
}

// The viewport point over a text offset of an LF-only text.
QPoint pointAt(const PageHost& host, int offset) { return host.caretAt(offset).center() + QPoint(2, 0); }

void moveTo(const PageHost& host, QPoint viewportPoint) {
    QTest::mouseMove(host.page->viewport(), viewportPoint);
    // Lets the move be handled before the caller looks at the button.
    QApplication::processEvents();
}

}  // namespace

class PageTextViewCommandsTests : public QObject {
    Q_OBJECT
private slots:
    void theMenuCommandsAreSlotsOfThePage() {
        // The menu bar finds them by name on the focused widget.
        const QMetaObject* meta = &PageTextView::staticMetaObject;
        // The lookup by name happens at run time: a method renamed or no longer a slot would still
        // compile, but the menu bar would not find it.
        QVERIFY(meta->indexOfSlot("addChapter()") >= 0);
        QVERIFY(meta->indexOfSlot("markAsChapter()") >= 0);
        PageHost host("Words");
        host.caretTo(5);
        QVERIFY(QMetaObject::invokeMethod(host.page, "addChapter"));
        QCOMPARE(host.page->scriptText(), std::string("Words\n\n# New chapter"));
    }

    void addChapterSelectsTheNewTitleAsOneUndoStep() {
        PageHost host("First part.\n\nSecond part.");
        // Offset 13 is the start of "Second part.": 11 characters and two line feeds come before
        // it.
        host.caretTo(13);
        host.page->addChapter();
        QCOMPARE(host.page->scriptText(), std::string("First part.\n\n# New chapter\n\nSecond part."));
        QCOMPARE(host.page->textCursor().selectedText(), QStringLiteral("New chapter"));
        host.type(QStringLiteral("Opening"));
        QCOMPARE(host.page->chapters().size(), std::size_t(1));
        // The first undo takes back the typed title, the second the inserted heading.
        host.page->undo();
        host.page->undo();
        QCOMPARE(host.page->scriptText(), std::string("First part.\n\nSecond part."));
    }

    void markAsChapterNamesTheHeadingAfterTheSelection_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("selected");
        // The selection from 5 to 27 covers both lines after "Lead", but only the first, without
        // its spaces, becomes the title; the selected text itself stays, spaces included.
        QTest::newRow("first line, trimmed") << u"Lead\n  Intro  \nFurther line"_qs << 5 << 27
                                             << u"Lead\n\n# Intro\n\n  Intro  \nFurther line"_qs << u"Intro"_qs;
        // Offsets 5 to 8 hold two spaces and a line feed, which leave no title once trimmed, so
        // the default one is used.
        QTest::newRow("only white space") << u"Lead\n  \n\nEnd"_qs << 5 << 8 << u"Lead\n\n# New chapter\n\n  \n\nEnd"_qs
                                          << u"New chapter"_qs;
    }
    void markAsChapterNamesTheHeadingAfterTheSelection() {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, after);
        QFETCH(QString, selected);
        PageHost host(text.toStdString());
        // The range is a start and a length: 5 to 27 is {5, 22}.
        host.page->setSelectedRange({from, to - from});
        host.page->markAsChapter();
        QCOMPARE(QString::fromStdString(host.page->scriptText()), after);
        QCOMPARE(host.page->textCursor().selectedText(), selected);
    }

    void theContextMenuEndsWithTheChapterAndReadItems() {
        PageHost host("A paragraph of words.\n\nAnother one.");
        int read = -1;
        host.page->setOnReadFrom([&](int offset) { read = offset; });
        // The caller owns the menu. Offset 26 lies in "Another", whose paragraph starts at 23,
        // after 21 characters and two line feeds; that start, not the point's own offset, is what
        // the read item carries.
        std::unique_ptr<QMenu> menu(host.page->createPageMenu(pointAt(host, 26)));
        QStringList items = titles(menu.get());
        QCOMPARE(items.mid(items.size() - 4), (QStringList{u"|"_qs, u"Add Chapter"_qs, u"|"_qs,
                                                            u"Read from Here\tAlt+Return"_qs}));
        QAction* readItem = menu->actions().last();
        QCOMPARE(readItem->data().toInt(), 23);
        readItem->trigger();
        QCOMPARE(read, 23);

        // Start 2 and length 9 select "paragraph"; with a selection the menu offers to mark it
        // instead of adding a chapter.
        host.page->setSelectedRange({2, 9});
        menu.reset(host.page->createPageMenu(pointAt(host, 3)));
        items = titles(menu.get());
        QCOMPARE(items.mid(items.size() - 3), (QStringList{u"Mark as Chapter"_qs, u"|"_qs,
                                                            u"Read from Here\tAlt+Return"_qs}));
        QVERIFY(items.size() > 4);  // the standard text menu comes first

        // A blank line, or no reader: no read item and no second separator.
        host.page->setSelectedRange({0, 0});
        menu.reset(host.page->createPageMenu(pointAt(host, 22)));
        QCOMPARE(titles(menu.get()).mid(titles(menu.get()).size() - 2), (QStringList{u"|"_qs, u"Add Chapter"_qs}));
        // An empty function stands for no reader; the next point is over words, so only that can
        // remove the item.
        host.page->setOnReadFrom({});
        menu.reset(host.page->createPageMenu(pointAt(host, 3)));
        QCOMPARE(titles(menu.get()).last(), u"Add Chapter"_qs);
    }

    void theButtonStandsBesideTheParagraphUnderThePointer() {
        // A single line feed ends a paragraph here: the starts are 0, 18 and 33, with the empty
        // line at 32.
        const std::string text = "A first paragraph\nthat runs on.\n\nA second one.";
        PageHost host(text);
        std::vector<int> read;
        // A list rather than one number, so that a second report of the same press would show.
        host.page->setOnReadFrom([&](int offset) { read.push_back(offset); });
        moveTo(host, pointAt(host, 20));
        ReadFromHereButton* button = host.page->readButton();
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->paragraphStart, 18);
        // 44 points left of the column, centred on the paragraph's first line.
        const QPoint origin = (host.page->textContainerOrigin() + QPointF(host.page->viewport()->pos())).toPoint();
        QCOMPARE(button->geometry().left(), origin.x() - 44);
        QCOMPARE(button->size(), QSize(28, 28));
        const QRectF line = host.page->rects({18, 1}).front();
        // The button is placed in the page's coordinates and the line in the viewport's, hence the
        // added y. 14 is half the button's 28, and 1 allows for rounding.
        QVERIFY2(std::abs(button->geometry().top() + 14 - (line.center().y() + host.page->viewport()->y())) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(button->geometry().top()).arg(line.center().y())));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(read, std::vector<int>{18});

        // A blank line hides it; below the last line the last paragraph has it.
        moveTo(host, pointAt(host, 32));
        QVERIFY(!button->isVisible());
        moveTo(host, QPoint(100, host.page->viewport()->height() - 10));
        QVERIFY(button->isVisible());
        QCOMPARE(button->paragraphStart, 33);
        // In the margin beside the column too.
        moveTo(host, QPoint(5, pointAt(host, 2).y()));
        QCOMPARE(button->paragraphStart, 0);
        // Leaving the page hides it.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(host.page, &leave);
        QVERIFY(!button->isVisible());
    }

    void theButtonScrollsWithItsParagraph() {
        std::string text;
        for (int i = 0; i < 40; ++i) text += "Paragraph " + std::to_string(i) + "\n";
        PageHost host(text, {700, 300});
        host.page->setOnReadFrom([](int) {});
        moveTo(host, pointAt(host, 2));
        const int top = host.page->readButton()->y();
        auto* bar = host.page->verticalScrollBar();
        // The pointer stays still, so the scroll alone has to move the button, by the same 30 and
        // without waiting for events.
        bar->setValue(bar->value() + 30);
        QCOMPARE(host.page->readButton()->y(), top - 30);
    }

    void withoutAReaderOrTheKeyboardThereIsNoButton() {
        PageHost host("Some words.");
        moveTo(host, pointAt(host, 3));
        // The button may not exist yet or may be hidden; either will do.
        QVERIFY(!host.page->readButton() || !host.page->readButton()->isVisible());

        host.page->setOnReadFrom([](int) {});
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        // The reader is set and the pointer goes over words, so the inactive window is what has to
        // keep the button away; the wait makes sure of it first.
        QVERIFY(waitUntil([&] { return !host.window.isActiveWindow(); }));
        moveTo(host, pointAt(host, 3));
        QVERIFY(!host.page->readButton() || !host.page->readButton()->isVisible());
    }

    void aPressAfterThePageIsGoneDoesNothing() {
        // Outside the block, so that a call through the kept press would still have somewhere to
        // write.
        int read = -1;
        QPointer<ReadFromHereButton> button;
        std::function<void(int)> press;
        {
            PageHost host("Words here.");
            host.page->setOnReadFrom([&](int offset) { read = offset; });
            moveTo(host, pointAt(host, 2));
            button = host.page->readButton();
            QVERIFY(button);
            // The copy outlives the button, like a press still on its way when the page is
            // destroyed.
            press = button->onPress;
        }
        QVERIFY(!button);
        press(0);
        QCOMPARE(read, -1);
    }
};

QUILLARO_WIDGET_TEST_MAIN(PageTextViewCommandsTests)
#include "PageTextViewCommandsTests.moc"
