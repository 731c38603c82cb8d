/*
 * Drives a script text view with key presses and fresh values, and checks what its page shows and
 * what it writes back. The Editor struct closes the loop: a key press changes the page, the edit
 * callback applies the change to the stored text and logs it, and the same callback hands new
 * values to the view. Changes from outside take the other way, by setting the text and calling
 * setValues, and must add nothing to the log. Tests that type first and then look for an empty log
 * clear it in between.
 */
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "quillaro/editor/PageChapters.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/editor/ScriptTextView.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The editor's side of the bridge: the open script's text and what the page wrote into it.
struct Editor {
    std::string text;
    std::vector<std::string> writes;
    // Declared before the view, which gets a pointer to it through values(); members go in reverse
    // order, so the view is destroyed first.
    PageChapters chapters;
    std::unique_ptr<ScriptTextView> view;
    std::function<void()> onWrite;
    // Whether the next texts come from another program's rewrite.
    bool rewritten = false;

    // The text is moved in before values() copies it into the view's first values. The window is
    // shown, active and focused before a test sends keys or reads scroll positions.
    explicit Editor(std::string initial, std::optional<UTF16Range> highlight = std::nullopt) : text(std::move(initial)) {
        view = std::make_unique<ScriptTextView>(values(highlight));
        view->resize(700, 400);
        view->show();
        QApplication::setActiveWindow(view.get());
        page()->setFocus();
        [[maybe_unused]] const bool shown = QTest::qWaitForWindowExposed(view.get());
    }
    ScriptTextView::Values values(std::optional<UTF16Range> highlight = std::nullopt, double size = 19) {
        ScriptTextView::Values v;
        v.text = text;
        // The callback holds this, so an Editor has to stay where it was built. It also calls
        // setValues from inside the view's own write, so each key press tests that re-entry as
        // well.
        v.edit = [this](const TextChange& change) {
            change.apply(text);
            writes.push_back(text);
            // Runs before the values go back to the view, so a hook sees the page and the chapter
            // model as they stood at the moment of the write.
            if (onWrite) onWrite();
            // The editor hands the bridge its values again, now with the written text.
            view->setValues(values(page()->wordHighlight(), page()->fontSize()));
        };
        v.rewritten = rewritten;
        v.highlight = highlight;
        v.fontSize = size;
        v.chapters = &chapters;
        v.onReadFrom = [](int) {};
        return v;
    }
    PageTextView* page() const { return view->page(); }
};

}  // namespace

class ScriptTextViewTests : public QObject {
    Q_OBJECT
private slots:
    // Ranges are a start and a length in UTF-16 units: {19, 0} is the caret after the last
    // character, {5, 5} is "words" and {0, 4} is "Some".
    void anEqualTextLeavesSelectionUndoAndHighlight() {
        Editor editor("Some words to read.");
        editor.page()->setSelectedRange({19, 0});
        QTest::keyClicks(editor.page(), QStringLiteral(" More"));
        editor.page()->setSelectedRange({5, 5});
        editor.view->setValues(editor.values(UTF16Range{0, 4}));
        // Counted after the first setValues has brought the highlight in, so only the second,
        // fully equal call is measured. The later check for more than zero keeps the comparison
        // from passing on an empty undo stack.
        const int steps = editor.page()->document()->availableUndoSteps();
        editor.view->setValues(editor.values(UTF16Range{0, 4}));
        QCOMPARE(editor.page()->selectedRange(), (UTF16Range{5, 5}));
        QCOMPARE(editor.page()->document()->availableUndoSteps(), steps);
        QVERIFY(steps > 0);
        QCOMPARE(editor.page()->wordHighlight(), std::optional<UTF16Range>(UTF16Range{0, 4}));
    }

    void aReplacementLeavesACaretAtTheSelectionsStartAndClearsUndo() {
        Editor editor("A text of twenty-five units or so.");
        QTest::keyClicks(editor.page(), QStringLiteral("x"));
        editor.writes.clear();
        editor.page()->setSelectedRange({10, 10});
        editor.text = "A restored version of the text.";
        editor.view->setValues(editor.values(UTF16Range{2, 8}));
        QCOMPARE(editor.page()->scriptText(), editor.text);
        QCOMPARE(editor.page()->selectedRange(), (UTF16Range{10, 0}));
        QVERIFY(!editor.page()->document()->isUndoAvailable());
        QVERIFY(editor.writes.empty());
        // The new text shows the new highlight.
        QCOMPARE(editor.page()->wordHighlight(), std::optional<UTF16Range>(UTF16Range{2, 8}));

        // Five units long, so the caret at 10 is held to the new end, 5. values() without an
        // argument carries no highlight, which takes the old one away.
        editor.text = "Short";
        editor.view->setValues(editor.values());
        QCOMPARE(editor.page()->selectedRange(), (UTF16Range{5, 0}));
        QCOMPARE(editor.page()->wordHighlight(), std::nullopt);
        QVERIFY(editor.writes.empty());
    }

    void aRewriteByAnotherProgramKeepsTheSelectionInItsLines() {
        Editor editor("Alpha.\nBeta line.\nGamma.");
        QTest::keyClicks(editor.page(), QStringLiteral("x"));
        editor.writes.clear();
        // The typed x makes the first line "xAlpha.", seven units and a line break, so "Beta"
        // starts at 8 and "ta" at 10.
        editor.page()->setSelectedRange({10, 2});  // "ta" of "Beta"
        editor.rewritten = true;
        editor.text = "New first line.\nxAlpha.\nBeta line.\nGamma.";
        editor.view->setValues(editor.values());
        QCOMPARE(editor.page()->scriptText(), editor.text);
        // The new first line adds 15 units and its break, so the selection moves from 10 to 10 +
        // 16 = 26 and keeps its length of 2.
        QCOMPARE(editor.page()->selectedRange(), (UTF16Range{26, 2}));
        QVERIFY(!editor.page()->document()->isUndoAvailable());
        QVERIFY(editor.writes.empty());
        // The selection's line replaced: a caret at the end of the line in its place.
        editor.text = "New first line.\nxAlpha.\nA second line, rewritten.\nGamma.";
        editor.view->setValues(editor.values());
        // The replaced line starts at 16 + 8 = 24 and is 25 units long, so its end is 49.
        QCOMPARE(editor.page()->selectedRange(), (UTF16Range{49, 0}));
    }

    void anEditWritesTheTextOnceAfterRestyleAndRefresh() {
        Editor editor("Intro words.\n");
        struct Seen {
            std::size_t pageChapters;
            std::size_t modelChapters;
        };
        std::vector<Seen> seen;
        editor.onWrite = [&] {
            seen.push_back({editor.page()->chapters().size(), editor.chapters.chapters().size()});
        };
        editor.page()->setSelectedRange({13, 0});
        QTest::keyClicks(editor.page(), QStringLiteral("# Opening"));
        // One write for each of the nine characters of "# Opening"; handing the values back after
        // a write must not cause another.
        QCOMPARE(int(editor.writes.size()), 9);
        QCOMPARE(editor.writes.back(), std::string("Intro words.\n# Opening"));
        // By the time "# O" is written the line is a heading, for the page and the model alike.
        QCOMPARE(seen[1].pageChapters, std::size_t(0));
        QCOMPARE(seen[2].pageChapters, std::size_t(1));
        QCOMPARE(seen[2].modelChapters, std::size_t(1));
        QCOMPARE(editor.chapters.chapters().front().title, std::string("Opening"));
        // Undo writes the text too, once.
        editor.page()->undo();
        QCOMPARE(int(editor.writes.size()), 10);
    }

    void onlyAChangedSizeReappliesTheType() {
        Editor editor("# One\nBody");
        // Attached once the view is built, so the styling of the first text is not counted. The
        // first setValues repeats the size the view began with, 19, and must stay silent.
        QSignalSpy restyles(editor.page(), &PageTextView::restyled);
        editor.view->setValues(editor.values(std::nullopt, 19));
        QCOMPARE(restyles.count(), 0);
        editor.view->setValues(editor.values(std::nullopt, 24));
        QCOMPARE(restyles.count(), 1);
        QCOMPARE(editor.page()->font().pixelSize(), 24);
        QVERIFY(editor.writes.empty());
    }

    void scrollingRefreshesTheChapterModel() {
        std::string text;
        for (const char* title : {"One", "Two"}) {
            text += std::string("# ") + title + "\n";
            // Sixty lines make each chapter far taller than the 400 high view, so at the end of
            // the scroll range only the second chapter is in sight.
            for (int i = 0; i < 60; ++i) text += "A line of the chapter.\n";
        }
        Editor editor(text);
        QCOMPARE(editor.chapters.chapters().size(), std::size_t(2));
        QCOMPARE(editor.chapters.page(), editor.page());
        QCOMPARE(editor.chapters.visible(), std::optional<int>(0));
        editor.page()->verticalScrollBar()->setValue(editor.page()->verticalScrollBar()->maximum());
        QCOMPARE(editor.chapters.visible(), std::optional<int>(1));
        editor.page()->scrollToHeading(0);
        // Waited for, unlike the scroll bar's jump above, because the scroll to a heading may take
        // some time to arrive.
        QVERIFY(waitUntil([&] { return editor.chapters.visible() == std::optional<int>(0); }));
    }
};

QUILLARO_WIDGET_TEST_MAIN(ScriptTextViewTests)
#include "ScriptTextViewTests.moc"
