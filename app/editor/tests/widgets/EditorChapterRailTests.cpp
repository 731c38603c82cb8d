// The chapter rail over a real page: rows name their chapters and mark the one at the top of the
// page, a click jumps, drops move chapters as one undoable edit (and refuse what names none or
// the row itself), the hover and drop target survive crossed enter and leave reports, "+ Add
// chapter" inserts the heading the menu command does, and how the rail looks.

#include <QDragEnterEvent>
#include <QMimeData>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTest>

#include "PageHost.h"
#include "quillaro/editor/EditorChapterRail.h"
#include "quillaro/editor/PageChapters.h"
#include "quillaro/editor/ScriptTextView.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/testing/Screenshots.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// With the default of one line before, the first heading stands at offset 29, after 27 characters
// and two line feeds, so the text starts outside any chapter.
std::string chaptersText(const std::vector<std::string>& titles, int linesEach = 2, int linesBefore = 1) {
    std::string text;
    for (int i = 0; i < linesBefore; ++i) text += "A line before the chapters.\n\n";
    for (const std::string& title : titles) {
        text += "# " + title + "\n";
        for (int i = 0; i < linesEach; ++i) text += title + " line " + std::to_string(i) + " of the chapter.\n";
        text += "\n";
    }
    return text;
}

const std::vector<std::string> five{"One", "Two", "Three", "Four", "Five"};

// The rail and the page side by side in one shown window, over the same PageChapters. The window
// is their parent and deletes them; the raw pointers only reach them.
struct RailHost {
    QWidget window;
    PageChapters chapters;
    ScriptTextView* text;
    EditorChapterRail* rail;

    explicit RailHost(const std::string& script, QSize size = {900, 420}) {
        window.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&window);
        // The left margin keeps a strip of bare window, where screenshot() samples the window's
        // colour at (3, 3).
        row->setContentsMargins(20, 0, 0, 0);
        row->setSpacing(32);
        ScriptTextView::Values values;
        values.text = script;
        values.edit = [](const TextChange&) {};
        // The only link from the page to the chapters here, since setPage() is not called; without
        // it the rail would have no page to list.
        values.chapters = &chapters;
        rail = new EditorChapterRail(chapters, &window);
        text = new ScriptTextView(values, &window);
        row->addWidget(rail);
        row->addWidget(text, 1);
        window.resize(size);
        window.show();
        QApplication::setActiveWindow(&window);
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
        chapters.refresh();
    }

    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& c : chapters.chapters()) out.push_back(c.title);
        return out;
    }
    ChapterRailRow* row(int i) const { return rail->rows().at(std::size_t(i)); }
    // A drop of text onto a row, as the drag's last events bring it.
    bool drop(int onto, const std::optional<QString>& text) {
        // Lives until the function returns, since both events only point to it; with no text given
        // it stays empty, as in a drag with nothing readable.
        QMimeData data;
        if (text) data.setText(*text);
        ChapterRailRow* target = row(onto);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        // The enter has to come first: Qt hands a drop to the widget that accepted the drag.
        // sendEvent() returns once the event is handled, so the flag read at the end is final.
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }
};

}  // namespace

class EditorChapterRailTests : public QObject {
    Q_OBJECT
private slots:
    void rowsNameTheirChaptersAndMarkTheOneAtTheTopOfThePage() {
        // Eight lines before the first heading keep it below the part of the page that decides the
        // mark, and thirty lines a chapter in a window 300 high leave room to scroll to the
        // second.
        RailHost host(chaptersText({"Welcome", "Intro", "A title far too long to fit on one row of the rail"}, 30, 8),
                      {900, 300});
        QCOMPARE(host.rail->rows().size(), 3u);
        QCOMPARE(host.row(0)->toolTip(), QStringLiteral("Chapter 1: Welcome"));
        QCOMPARE(host.row(1)->accessibleName(), QStringLiteral("Chapter 2: Intro"));
        QCOMPARE(host.row(0)->width(), EditorChapterRail::columnWidth);
        // The page's top lies before the first heading: no row is marked.
        QCOMPARE(host.rail->visible(), std::nullopt);
        // A click jumps; the mark follows the page.
        QTest::mouseClick(host.row(1), Qt::LeftButton);
        // The scroll may still be under way after the click, so each poll refreshes before it
        // reads the mark.
        QVERIFY(waitUntil([&] {
            host.chapters.refresh();
            return host.rail->visible() == std::optional<int>(1);
        }));
        QVERIFY(host.text->page()->verticalScrollBar()->value() > 0);
    }

    void aDropMovesTheDroppedChapterToTheRowAsOneUndoableEdit() {
        const std::string text = chaptersText(five);
        RailHost host(text);
        // The dropped text is the index of the dragged row. Taking "One" from 0 leaves Two, Three,
        // Four, Five, and putting it in at 2 gives Two, Three, One, Four, Five.
        QVERIFY(host.drop(2, QStringLiteral("0")));
        QCOMPARE(host.titles(), (std::vector<std::string>{"Two", "Three", "One", "Four", "Five"}));
        QCOMPARE(host.rail->target(), std::nullopt);
        QCOMPARE(host.row(2)->chapter().title, std::string("One"));
        // One undo has to bring back the whole text, which it would not if the move were made as
        // separate edits.
        host.text->page()->undo();
        QCOMPARE(host.text->page()->scriptText(), text);
    }

    void dropsThatNameNoOtherChapterChangeNothing() {
        const std::string text = chaptersText({"One", "Two", "Three"});
        const struct {
            const char* name;
            std::optional<QString> dropped;
            int onto;
            // Whether the row took the drop, which is not whether a chapter moved: "42" is a
            // number other than the row's own, so row 0 accepts it, and the move then finds no
            // such chapter.
            bool accepted;
        } cases[] = {
            {"a row onto itself", QStringLiteral("1"), 1, false},
            {"letters from another application", QStringLiteral("Hello"), 1, false},
            {"nothing readable", std::nullopt, 0, false},
            {"a number that names no chapter", QStringLiteral("42"), 0, true},
        };
        for (const auto& c : cases) {
            // A new host for each case, so that an undo step can only come from this drop.
            RailHost host(text);
            QCOMPARE(host.drop(c.onto, c.dropped), c.accepted);
            QVERIFY2(host.text->page()->scriptText() == text, c.name);
            QVERIFY2(!host.rail->target(), c.name);
            // Catches an edit that leaves the same text behind, which the comparison of the texts
            // would miss.
            QVERIFY2(!host.text->page()->document()->isUndoAvailable(), c.name);
        }
    }

    void theHoverAndTheDropTargetKeepTheRowEnteredLast() {
        RailHost host(chaptersText({"One", "Two", "Three"}));
        // Reports in the order a quick pointer may bring them, and what is hovered after each.
        const struct {
            bool enter;
            int row;
            // The same for the hover and the drop target. The third step is the one that matters:
            // row 1 is left after row 2 was entered, so the leave is stale and 2 stays; only
            // leaving row 2 itself clears it.
            std::optional<int> after;
        } steps[] = {{true, 1, 1}, {true, 2, 2}, {false, 1, 2}, {false, 2, std::nullopt}, {true, 0, 0}, {false, 0, std::nullopt}};
        for (const auto& step : steps) {
            step.enter ? host.rail->enterRow(step.row) : host.rail->leaveRow(step.row);
            QCOMPARE(host.rail->hovered(), step.after);
            step.enter ? host.rail->dragEnterRow(step.row) : host.rail->dragLeaveRow(step.row);
            QCOMPARE(host.rail->target(), step.after);
        }
        // The events of the rows themselves.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(host.row(2), &enter);
        QEvent leave(QEvent::Leave);
        // A leave from a row that is not the hovered one, so row 2 keeps the hover.
        QApplication::sendEvent(host.row(1), &leave);
        QCOMPARE(host.rail->hovered(), std::optional<int>(2));
    }

    void addChapterInsertsTheHeadingOfTheMenuCommandAtTheCaret() {
        const std::string text = chaptersText({"One", "Two"});
        RailHost host(text);
        const int middle = offsetOf(text, "One line 0") + 4;
        host.text->page()->setSelectedRange({middle, 0});
        QTest::mouseClick(host.rail->addButton(), Qt::LeftButton);
        // The click must leave the keyboard with the page, where the selected title can be typed
        // over at once.
        QVERIFY(host.text->page()->hasFocus());
        QCOMPARE(host.titles(), (std::vector<std::string>{"One", "New chapter", "Two"}));
        QCOMPARE(host.text->page()->textCursor().selectedText(), QStringLiteral("New chapter"));

        // The same edit as the menu command's, on a page of the same text.
        PageHost menu(text);
        menu.caretTo(middle);
        menu.page->addChapter();
        QCOMPARE(host.text->page()->scriptText(), menu.page->scriptText());
        host.text->page()->undo();
        QCOMPARE(host.text->page()->scriptText(), text);
    }

    void onceThePageIsGoneJumpsMovesAndAddsDoNothing() {
        // Held by pointer so that the page can go first, while the chapters and the rail over them
        // live on.
        auto page = std::make_unique<PageHost>(chaptersText({"One", "Two"}));
        PageChapters chapters;
        chapters.setPage(page->page);
        chapters.refresh();
        EditorChapterRail rail(chapters);
        QCOMPARE(rail.rows().size(), 2u);
        page.reset();
        rail.jump(1);
        rail.addChapter();
        // Accepted because "0" names a row other than 1: the answer is about the dropped text, and
        // the move without a page does nothing.
        QVERIFY(rail.dropOnRow(1, std::string("0")));
        QCOMPARE(rail.rows().size(), 2u);
    }

    void screenshot() {
        RailHost host(chaptersText({"Welcome", "The problem", "A title far too long to fit on one row", "Close"}, 12),
                      {760, 360});
        // With the hover and the drag below, each row gets a state of its own: 0 plain, 1 at the
        // top of the page, 2 hovered, 3 the drop target.
        host.text->page()->scrollToHeading(1);
        QVERIFY(waitUntil([&] {
            host.chapters.refresh();
            return host.rail->visible() == std::optional<int>(1);
        }));
        host.rail->enterRow(2);
        host.rail->dragEnterRow(3);
        QTest::qWait(400);  // the hover and the indicator settle
        const Screenshots shots = captureLightAndDark(host.window, "editor", "chapter-rail");
        const auto inWindow = [&](int row) {
            return QRect(host.row(row)->mapTo(&host.window, QPoint()), host.row(row)->size());
        };
        const QRect visibleRow = inWindow(1), hoveredRow = inWindow(2), aimedRow = inWindow(3);
        for (const auto scheme : {AppAppearanceScheme::light, AppAppearanceScheme::dark}) {
            const QImage& image = scheme == AppAppearanceScheme::light ? shots.light : shots.dark;
            const QColor window = colourAt(image, {3, 3});
            const QColor quiet = over(AppPalette::fill.resolved(scheme), window);
            // The visible and the hovered rows sit on the quiet fill; the others on the window.
            QVERIFY(sameColour(colourAt(image, visibleRow.topLeft() + QPoint(40, 3)), quiet));
            QVERIFY(sameColour(colourAt(image, hoveredRow.topLeft() + QPoint(40, 3)), quiet));
            QVERIFY(sameColour(colourAt(image, inWindow(0).topLeft() + QPoint(40, 3)), window));
            // The visible row's marker in the strong colour; the drop indicator in the accent.
            QVERIFY(sameColour(colourAt(image, visibleRow.topLeft() + QPoint(23, visibleRow.height() / 2)),
                               AppPalette::accent.resolved(scheme), 8));
            // The indicator lies along the top edge of the row aimed at, hence the sample at
            // height 1.
            QVERIFY(sameColour(colourAt(image, aimedRow.topLeft() + QPoint(80, 1)), AppPalette::accent.resolved(scheme), 8));
            // Titles are drawn: ink on the visible row.
            QVERIFY(pixelsLike(image, visibleRow.adjusted(33, 0, -50, 0), AppPalette::ink.resolved(scheme), 40) > 10);
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(EditorChapterRailTests)
#include "EditorChapterRailTests.moc"
