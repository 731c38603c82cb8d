/*
 * Holds PageChapters to its page: the list of headings, the chapter at the top while the page
 * scrolls, and moves made as edits of the text. A test ties a page on with setPage() and calls
 * refresh() before it reads the list or the visible chapter. Signal spies show which refreshes
 * tell of a change and which stay silent.
 */
#include <QSignalSpy>
#include <QTest>

#include "PageHost.h"
#include "quillaro/editor/PageChapters.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

std::string chaptersText(int linesEach) {
    std::string text;
    for (const char* title : {"Alpha", "Beta", "Gamma"}) {
        text += std::string("# ") + title + "\n";
        for (int i = 0; i < linesEach; ++i) text += std::string(title) + " line " + std::to_string(i) + "\n";
        text += "\n";
    }
    return text;
}

std::vector<std::string> titles(const PageChapters& chapters) {
    std::vector<std::string> out;
    for (const auto& c : chapters.chapters()) out.push_back(c.title);
    return out;
}

}  // namespace

class PageChaptersTests : public QObject {
    Q_OBJECT
private slots:
    void scrollingWithinAChapterTellsNothingCrossingAHeadingTellsOnce() {
        PageHost host(chaptersText(30), {700, 400});
        PageChapters chapters;
        chapters.setPage(host.page);
        chapters.refresh();
        QCOMPARE(titles(chapters), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
        QCOMPARE(chapters.visible(), std::optional<int>(0));
        // Made after the first refresh, so the counts start at 0 with the list already read.
        QSignalSpy visible(&chapters, &PageChapters::visibleChanged);
        QSignalSpy list(&chapters, &PageChapters::chaptersChanged);
        auto* bar = host.page->verticalScrollBar();
        // Taken while the page is unscrolled, so the heading's place in the viewport is also its
        // distance from the top of the text.
        const int beta = int(std::lround(host.page->rects({int(chaptersText(30).find("# Beta")), 1}).front().top()));
        // Beta reaches the upper quarter of the page once it is a quarter height from the top.
        const int crossing = beta - int(host.page->viewport()->height() * 0.25);
        // Stays more than 20 short of the crossing: for a heading at 900 and a viewport 400 high,
        // the crossing is 900 - 100 = 800 and the last step lies below 780.
        for (int y = 0; y < crossing - 20; y += 20) {
            bar->setValue(y);
            chapters.refresh();
        }
        QCOMPARE(visible.count(), 0);
        bar->setValue(crossing + 10);
        chapters.refresh();
        // The second refresh finds nothing new and must not tell again.
        chapters.refresh();
        QCOMPARE(visible.count(), 1);
        QCOMPARE(chapters.visible(), std::optional<int>(1));
        QCOMPARE(list.count(), 0);
    }

    void aMoveIsOneUndoableChangeThatScrollsToTheChapter() {
        const std::string text = chaptersText(30);
        PageHost host(text, {700, 400});
        PageChapters chapters;
        chapters.setPage(host.page);
        chapters.refresh();
        chapters.move(0, 2);
        chapters.refresh();
        QCOMPARE(titles(chapters), (std::vector<std::string>{"Beta", "Gamma", "Alpha"}));
        const int alpha = int(QString::fromStdString(host.page->scriptText()).indexOf(u"# Alpha"_qs));
        // The scroll may take time, so the place is polled until the heading rests 24 below the
        // top.
        QVERIFY(waitUntil([&] { return std::lround(host.page->rects({alpha, 1}).front().top()) == 24; }));
        host.page->undo();
        QCOMPARE(host.page->scriptText(), text);
        QVERIFY(!host.page->document()->isUndoAvailable());
    }

    void impossibleMovesAndAGonePageDoNothing() {
        const std::string text = chaptersText(2);
        PageChapters chapters;
        {
            PageHost host(text);
            chapters.setPage(host.page);
            chapters.refresh();
            // With chapters 0 to 2: one onto itself, one to a place past the end, and two from
            // chapters that do not exist.
            for (auto [from, to] : {std::pair{1, 1}, {0, 3}, {-1, 0}, {3, 0}}) chapters.move(from, to);
            QCOMPARE(host.page->scriptText(), text);
            QVERIFY(!host.page->document()->isUndoAvailable());
        }
        // Nothing here unset the page; its destruction alone has to clear the pointer.
        QCOMPARE(chapters.page(), nullptr);
        QSignalSpy list(&chapters, &PageChapters::chaptersChanged);
        chapters.refresh();
        chapters.move(0, 1);
        QCOMPARE(list.count(), 0);
        QCOMPARE(chapters.chapters().size(), std::size_t(3));
    }
};

QUILLARO_WIDGET_TEST_MAIN(PageChaptersTests)
#include "PageChaptersTests.moc"
