/*
 * Builds a page from a script through PageHost, acts on it by keys or direct calls, and compares
 * the text, headings, chapters, selection or geometry it then reports. Offsets into the script are
 * UTF-16 units of the text as written, so a CRLF counts two there but one in the QTextDocument
 * behind the page. Heading style and chapters arrive separately: styledHeadings reads the style
 * from the block layouts, while headingRanges and chapters come from a parse that long texts put
 * off or leave to a worker. Tests of long texts therefore advance a ManualTimeline or use
 * waitUntil before they look at chapters.
 */
#include <QTest>
#include <QTextLayout>
#include <QThreadPool>

#include "PageHost.h"
#include "quillaro/core/ChapterEdits.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/KitFonts.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The stretches of a page the heading style covers, as UTF-16 ranges of an LF-only text.
std::vector<UTF16Range> styledHeadings(const QTextDocument& doc) {
    // DemiBold weight is what marks a heading here. Block positions count one unit per break, so
    // the ranges match text offsets for LF breaks but would fall one short for each CRLF before
    // them.
    std::vector<UTF16Range> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (const QTextLayout::FormatRange& f : b.layout()->formats()) {
            if (f.format.fontWeight() == QFont::DemiBold) out.push_back({b.position() + f.start, f.length});
        }
    }
    return out;
}

// Expects LF breaks alone: a CRLF already in the input would come out as CR CR LF.
std::string crlf(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

// Qt Test runs the private slots as tests and takes the rows of one from the slot of the same name
// with _data added, so the two must be renamed together.
class PageTextViewTests : public QObject {
    Q_OBJECT
private slots:
    // Expected ranges are found by searching the QString, whose indexes are UTF-16 units. The
    // first line takes 13 units, four of them for the waving hand and its skin tone, so the first
    // heading starts at 14 with LF and at 15 with CRLF. A range includes the indent but not the
    // break, while a title has neither indent nor marker.
    void headingRangesCountUTF16UnitsOfTheText() {
        const std::string lf = "👋🏽 Hello 世界\n# 第一章 Intro\nBody 🇩🇪 text 😀\n  # Two 👍🏿\nEnd";
        for (const std::string& text : {lf, crlf(lf)}) {
            PageHost host(text);
            const auto ranges = host.page->headingRanges();
            QCOMPARE(int(ranges.size()), 2);
            const QString q = QString::fromStdString(text);
            const auto expected = [&](const QString& line) {
                return UTF16Range{int(q.indexOf(line)), int(line.size())};
            };
            QCOMPARE(ranges[0], expected(u"# 第一章 Intro"_qs));
            QCOMPARE(ranges[1], expected(u"  # Two 👍🏿"_qs));
            QCOMPARE(int(host.page->chapters().size()), 2);
            QCOMPARE(host.page->chapters()[1].title, std::string("Two 👍🏿"));
        }
    }

    // The rows give no expected ranges. The test asks that style and parse agree, so a row also
    // passes when both find no heading in it.
    void theHeadingStyleAgreesWithTheParse_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << u"# One\nbody\n# Two"_qs;
        QTest::newRow("indented") << u"  \t# Indented\nbody"_qs;
        QTest::newRow("no space") << u"#NoSpace\n#\tTab"_qs;
        QTest::newRow("empty titles") << u"# \n#  \u00A0\n# x"_qs;
        // The accent combines with the space before it, so a reader that goes by whole characters
        // would see no plain space after the marker where one that goes by code units does.
        QTest::newRow("combining mark after the marker") << u"# \u0301x\n# ok"_qs;
        // U+2028 breaks a line inside a block without starting a new one, so the marker after it
        // is not at the start of a block.
        QTest::newRow("line separator") << u"body\u2028# Inside\u2028more"_qs;
        QTest::newRow("emoji") << u"😀 # not\n# 😀 yes"_qs;
    }
    void theHeadingStyleAgreesWithTheParse() {
        QFETCH(QString, text);
        PageHost host(text.toStdString());
        QCOMPARE(styledHeadings(host.document()), host.page->headingRanges());
    }

    void anEmptyPageHasNoHeadings() {
        PageHost host("");
        QVERIFY(host.page->headingRanges().empty());
        QVERIFY(host.page->chapters().empty());
        // The answer must be empty rather than 0, since 0 would name a first heading that does not
        // exist.
        QCOMPARE(host.page->headingIndexAtTop(), std::nullopt);
    }

    void bodyAndHeadingTypeFollowTheSize() {
        PageHost host("# Heading\nBody");
        // Fetches the format anew at each call, because a change of size replaces it. The heading
        // is the first block and must have a format by then, as at(0) has no fallback.
        const auto headingFormat = [&] { return host.document().begin().layout()->formats().at(0).format.font(); };
        QCOMPARE(host.page->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(host.page->font().pixelSize(), 19);
        QCOMPARE(headingFormat().pixelSize(), 16);
        QCOMPARE(headingFormat().family(), QStringLiteral("Inter"));
        host.page->setFontSize(28);
        QCOMPARE(host.page->font().pixelSize(), 28);
        QCOMPARE(headingFormat().pixelSize(), 23);
        // Every paragraph is 1.75 lines tall, typed ones too.
        host.caretTo(int(std::string("# Heading\nBody").size()));
        // Return at the end makes a third paragraph, so the loop below also covers one that was
        // not there when the page was built.
        host.key(Qt::Key_Return);
        for (QTextBlock b = host.document().begin(); b.isValid(); b = b.next()) {
            QCOMPARE(b.blockFormat().lineHeight(), 175.0);
            QCOMPARE(b.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        }
    }

    void theTextComesBackCodeUnitForCodeUnit_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("CRLF") << u"One\r\nTwo\r\n\r\nThree\r\n"_qs;
        QTest::newRow("lone CR") << u"One\rTwo\r"_qs;
        QTest::newRow("mixed") << u"a\nb\r\nc\rd\u2029e"_qs;
        // QTextDocument::toPlainText would turn this into an ordinary space, and U+2028 and U+2029
        // into newlines, so this row and the next two fail if the page reads its text back that
        // way.
        QTest::newRow("no-break space") << u"no\u00A0break\u00A0space"_qs;
        QTest::newRow("line separator") << u"line\u2028separator"_qs;
        QTest::newRow("paragraph separator") << u"para\u2029graph"_qs;
        QTest::newRow("tabs") << u"\tindented\n\t\ttwice"_qs;
        QTest::newRow("empty") << QString();
    }
    void theTextComesBackCodeUnitForCodeUnit() {
        QFETCH(QString, text);
        PageHost host(text.toStdString());
        QCOMPARE(host.page->scriptText(), text.toStdString());
        // The length counts the text as written. The CRLF row has 19 units, though the document
        // holds 15, one for each of its four breaks.
        QCOMPARE(host.page->textLength(), int(text.size()));
    }

    void typedBreaksFollowTheTextsStyleAndOthersStayAsWritten() {
        // One LF and two CRLFs: Return after "c" writes a CRLF, although the first break of the
        // text is an LF, and that LF stays as it is.
        PageHost host("a\nb\r\nc\r\nd");
        host.caretTo(6);  // after "c"
        host.key(Qt::Key_Return);
        host.type(QStringLiteral("x"));
        QCOMPARE(host.page->scriptText(), std::string("a\nb\r\nc\r\nx\r\nd"));
        // The undo history gives the text back as it was.
        host.page->undo();
        // Two edits were made, the break and the letter, so the second undo reaches the starting
        // text.
        host.page->undo();
        QCOMPARE(host.page->scriptText(), std::string("a\nb\r\nc\r\nd"));
    }

    // The page keeps its text by the changes it hands on, never reading the document whole: after
    // every kind of edit, the changes make the text the document holds.
    void theEditsHandedOnMakeTheTextTheDocumentHolds() {
        const std::string lf = "👋🏽 Hello 世界\n# 第一章 Intro\nBody 🇩🇪 text 😀\n\nEnd é";
        for (const std::string& start : {lf, crlf(lf)}) {
            PageHost host(start);
            PageTextView* page = host.page;
            std::string handed = start;
            // This copy never looks at the page again: it starts from the same text and changes
            // through the emitted edits alone, so an edit that is missing, doubled or out of order
            // makes it differ from then on.
            QObject::connect(page, &PageTextView::edited, [&](const TextChange& c) { c.apply(handed); });
            // Each starting text uses a single kind of break, which is what lets check rebuild the
            // whole text from the document with one replacement.
            const QString breakText = start.find('\r') != std::string::npos ? u"\r\n"_qs : u"\n"_qs;
            const auto check = [&](const char* step) {
                // toRawText keeps no-break spaces and line separators and puts U+2029 between
                // blocks, so the breaks are the only thing left to translate.
                QString whole = page->document()->toRawText();
                whole.replace(QChar(0x2029), breakText);
                QVERIFY2(handed == page->scriptText(), step);
                QVERIFY2(page->scriptText() == whole.toStdString(), step);
                QVERIFY2(page->textLength() == int(whole.size()), step);
            };
            // Keys for ASCII, insertion for the rest (as an input method would).
            const auto select = [&](int from, int to) { page->setSelectedRange({from, to - from}); };
            host.caretTo(0);
            host.type(u"Top "_qs);
            check("typed at the start");
            host.caretTo(page->textLength());
            host.key(Qt::Key_Return);
            host.key(Qt::Key_Return);
            host.type(u"Tail "_qs);
            page->insertPlainText(u"✓"_qs);
            check("two breaks and text at the end");
            host.caretTo(offsetOf(page->scriptText(), "Body"));
            // With the caret before "Body", the first Backspace removes a whole break, both units
            // of it in the CRLF text, and the second takes the last letter of "Intro".
            host.key(Qt::Key_Backspace);
            host.key(Qt::Key_Backspace);
            check("backspace across a break and an emoji");
            // Offsets are looked up in the current text, because the edits above have moved these
            // words. The selection runs from the first line into the third and so takes in wide
            // characters, the heading and a flag.
            select(offsetOf(page->scriptText(), "世"), offsetOf(page->scriptText(), "text"));
            host.type(u"X"_qs);
            check("a selection over lines typed over");
            // The pasted text mixes LF and CRLF, yet check expects both to be written in the
            // page's own style.
            page->insertPlainText(u"pasted\nlines\r\nhere"_qs);
            check("pasted lines");
            // In Qt's text widgets this key inserts U+2028 instead of a new block, and the
            // replacement in check leaves that character alone.
            host.key(Qt::Key_Return, Qt::ShiftModifier);
            check("shift+return");
            page->addChapter();
            check("add chapter");
            // Undo and redo change the document without any typing, so they have to emit edits too
            // or the handed copy falls behind.
            for (int i = 0; i < 4; ++i) page->undo();
            check("undone");
            page->redo();
            page->redo();
            check("redone");
            page->selectAll();
            host.key(Qt::Key_Delete);
            check("all deleted");
            host.type(u"Anew"_qs);
            check("typed into an empty page");
        }
    }

    void highlightAndReadFromHereLandOnTheRightWordOfACRLFText() {
        const std::string text = "One two\r\nThree four\r\n\r\nFive six";
        PageHost host(text);
        // The word is at 15 in the text, after "One two", a CRLF and "Three ", but at 14 in the
        // document. rects takes the text offset and caretAt the document position, hence the
        // subtraction below.
        const int four = offsetOf(text, "four");
        const auto rects = host.page->rects({four, 4});
        QCOMPARE(int(rects.size()), 1);
        // One CRLF lies before the word: on the page it starts a unit earlier.
        QCOMPARE(int(std::lround(rects[0].left())), host.caretAt(four - 1).left());
        QCOMPARE(int(std::lround(rects[0].right())), host.caretAt(four - 1 + 4).left());

        std::vector<int> read;
        host.page->setOnReadFrom([&](int offset) { read.push_back(offset); });
        host.caretTo(offsetOf(text, "six"));
        host.key(Qt::Key_Return, Qt::AltModifier);
        // The caret is at "six", offset 28, but reading starts at 23, where its paragraph begins.
        // The caret itself must not move.
        QCOMPARE(read, std::vector<int>{offsetOf(text, "Five")});
        QCOMPARE(host.page->selectedRange(), (UTF16Range{offsetOf(text, "six"), 0}));
    }

    void altReturnReadsOnlyAsItselfAndOnlyFromAParagraph_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("after");
        const QString text = u"First words\n\nSecond"_qs;
        QTest::newRow("Alt+Return") << int(Qt::AltModifier) << 3 << true << text;
        QTest::newRow("Return") << int(Qt::NoModifier) << 3 << false << u"Fir\nst words\n\nSecond"_qs;
        // With Shift added the key neither reads nor breaks the line, so the text is expected back
        // unchanged.
        QTest::newRow("Shift+Alt+Return") << int(Qt::AltModifier | Qt::ShiftModifier) << 3 << false << text;
        // Offset 12 lies between the two breaks, which end "First words" at 11 and the empty
        // paragraph at 12.
        QTest::newRow("blank paragraph") << int(Qt::AltModifier) << 12 << false << text;
    }
    void altReturnReadsOnlyAsItselfAndOnlyFromAParagraph() {
        QFETCH(int, modifiers);
        QFETCH(int, caret);
        QFETCH(bool, reads);
        QFETCH(QString, after);
        PageHost host("First words\n\nSecond");
        int read = -1;
        host.page->setOnReadFrom([&](int offset) { read = offset; });
        host.caretTo(caret);
        // The event is built by hand and sent directly so that its accepted flag can be inspected
        // once sendEvent returns.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::KeyboardModifiers(modifiers), QStringLiteral("\r"));
        QApplication::sendEvent(host.page, &key);
        // The caret is at 3 but the paragraph starts at 0, so 0 is the offset handed to the
        // reader; -1 means it was not called.
        QCOMPARE(read, reads ? 0 : -1);
        QCOMPARE(QString::fromStdString(host.page->scriptText()), after);
        // Consumed only when it read; otherwise the text view had it.
        if (!reads) QCOMPARE(key.isAccepted(), after != QStringLiteral("First words\n\nSecond"));
    }

    void withoutAReaderAltReturnGoesToTheTextView() {
        // setOnReadFrom is not called here. The key must then come back unaccepted, which lets Qt
        // offer it to the parent widget.
        PageHost host("Words");
        host.caretTo(5);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier, QStringLiteral("\r"));
        QApplication::sendEvent(host.page, &key);
        QVERIFY(!key.isAccepted());
    }

    // One undo has to take back the heading, its breaks and its title together. The expected text
    // is first brought to LF and then to CRLF, because replacing LF directly would double the CR
    // of breaks that are already CRLF.
    void applyIsOneUndoStepThatRestoresTheTextExactly() {
        const std::string text = "Intro words\r\n\r\n# One\r\nBody one\r\n\r\n# Two\r\nBody two";
        PageHost host(text);
        const Script script(text);
        const TextEdit edit = ChapterEdits::insertHeading(ChapterEdits::newTitle, 5, script);
        QVERIFY(!host.page->document()->isUndoAvailable());
        QVERIFY(host.page->apply(edit, script));
        // The heading's breaks are written like the text's own.
        QCOMPARE(QString::fromStdString(host.page->scriptText()),
                 QString::fromStdString(edit.applied(text)).replace(u"\r\n"_qs, u"\n"_qs).replace(u"\n"_qs, u"\r\n"_qs));
        QCOMPARE(int(host.page->chapters().size()), 3);
        // The new title is selected.
        const Script after(host.page->scriptText());
        QCOMPARE(host.page->textCursor().selectedText().toStdString(), std::string(ChapterEdits::newTitle));
        QVERIFY(after.text().find("# New chapter") != std::string::npos);
        host.page->undo();
        QCOMPARE(host.page->scriptText(), text);
        // No step may be left after a single undo; a leftover one would mean the edit had been
        // split.
        QVERIFY(!host.page->document()->isUndoAvailable());
        // Parses the restored text, which leaves the two chapters it began with.
        host.page->restyleHeadings();
        QCOMPARE(int(host.page->chapters().size()), 2);
    }

    void aRefusedEditChangesNothing() {
        const std::string text = "Some words\n# One\nbody";
        PageHost host(text);
        // The typed letter does two jobs: it makes the original text out of date for the stale
        // edit below, and it gives the undo history something a refused edit could disturb.
        host.type(QStringLiteral("x"));
        host.page->setSelectedRange({2, 3});
        const std::string before = host.page->scriptText();
        const int steps = host.page->document()->availableUndoSteps();
        const Script current(before);
        // Read-only pages refuse; so does an edit computed from another text.
        host.page->setReadOnly(true);
        QVERIFY(!host.page->apply(ChapterEdits::insertHeading("Title", 3, current), current));
        host.page->setReadOnly(false);
        // Made from the text before the letter was typed, so its offsets no longer fit the page
        // and apply has to turn the edit down.
        const Script stale(text);
        QVERIFY(!host.page->apply(ChapterEdits::insertHeading("Title", 3, stale), stale));
        QCOMPARE(host.page->scriptText(), before);
        QCOMPARE(host.page->document()->availableUndoSteps(), steps);
        QCOMPARE(host.page->selectedRange(), (UTF16Range{2, 3}));
    }

    void restylingAddsNoUndoStepAndChangesNoText() {
        PageHost host("# One\nBody\n# Two\nMore");
        QVERIFY(!host.page->document()->isUndoAvailable());
        // Format changes made through a QTextCursor normally enter the undo history. If styling
        // did so, an undo could take back a colour or size and seem to do nothing to the text.
        host.page->restyleHeadings();
        host.page->applyFontSize();
        host.page->setFontSize(24);
        host.page->setWordHighlight(UTF16Range{6, 4});
        QVERIFY(!host.page->document()->isUndoAvailable());
        QCOMPARE(host.page->scriptText(), std::string("# One\nBody\n# Two\nMore"));
    }

    void replacingTheTextClearsTheUndoHistory() {
        PageHost host("Old text");
        host.caretTo(8);
        host.type(QStringLiteral(" typed"));
        QVERIFY(host.page->document()->isUndoAvailable());
        host.page->setScriptText("A restored version");
        QVERIFY(!host.page->document()->isUndoAvailable());
        // With the history kept, this would bring back words of the replaced text or apply old
        // offsets to the new one.
        host.page->undo();
        QCOMPARE(host.page->scriptText(), std::string("A restored version"));
    }

    void longTextsParseOnceTypingPauses() {
        // Time moves only when the test advances it, so the delay can be checked to the
        // millisecond.
        auto timeline = std::make_shared<ManualTimeline>();
        // The loop below runs until the text is longer than the limit, not equal to it, so the
        // page puts its parse off.
        std::string text = "# One\n";
        while (int(text.size()) <= PageTextView::immediateRestyleLimit) text += "Many words of a long script.\n";
        PageHost host(text, {700, 500}, timeline);
        int restyles = 0;
        connect(host.page, &PageTextView::restyled, [&] { ++restyles; });
        host.caretTo(0);
        host.type(QStringLiteral("# Zero"));
        host.key(Qt::Key_Return);
        // Repeated requests during the pause must merge into one parse; restyles is expected to
        // reach 1, not 8.
        for (int i = 0; i < 7; ++i) host.page->restyleAfterEdit();
        // The new heading is styled and its label placed at once; the chapters wait.
        QCOMPARE(int(host.page->headingRanges().size()), 1);
        // The style already covers the typed "# Zero" at 0 to 6, while the parsed ranges still
        // hold one heading from before the typing.
        QCOMPARE(styledHeadings(host.document()).front(), (UTF16Range{0, 6}));
        QCOMPARE(restyles, 0);
        timeline->advance(PageTextView::settleDelay - std::chrono::milliseconds(1));
        QCOMPARE(restyles, 0);
        timeline->advance(std::chrono::milliseconds(1));
        // The parse runs on the worker.
        QVERIFY(waitUntil([&] { return restyles == 1; }));
        QCOMPARE(int(host.page->chapters().size()), 2);
        // "# Zero" and its break take 7 units, which moves "# One" from 0 to 7.
        QCOMPARE(host.page->headingRanges()[1], (UTF16Range{7, 5}));
    }

    // A text too long to parse before the window shows is whole and editable at once; its
    // chapters come from the worker, and only from the newest text's parse.
    void aVeryLongTextShowsAtOnceAndTakesTheChaptersOfItsOwnParse() {
        // Fills each part up to its share of the limit, so the last part carries the text past the
        // limit whatever the number of headings.
        const auto longText = [](int headings) {
            std::string text;
            for (int h = 1; h <= headings; ++h) {
                text += "# Part " + std::to_string(h) + "\n";
                while (int(text.size()) <= h * PageTextView::replacedAtOnceLimit / headings)
                    text += "Many words of a very long script.\n";
            }
            return text + "Last words";
        };
        const std::string five = longText(5);
        const std::string three = longText(3);
        PageHost host("# Short\nText");
        // Notes the chapter count at each restyled signal, so a result that shows briefly and is
        // then replaced is still caught.
        std::vector<int> shown;
        connect(host.page, &PageTextView::restyled, [&] { shown.push_back(int(host.page->chapters().size())); });
        host.page->setScriptText(five);
        host.page->setScriptText(three);
        // No chapters of the short text or of the text that went.
        QCOMPARE(host.page->scriptText(), three);
        QVERIFY(host.page->chapters().empty());
        QVERIFY(host.page->headingRanges().empty());
        QVERIFY(waitUntil([&] { return host.page->chapters().size() == 3; }));
        // Lets the parse of the five-part text finish too and delivers whatever it queued. Without
        // this wait a stale result could arrive after the comparison and go unnoticed.
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
        // Each replacement signals once with no chapters, then the parse of the newest text brings
        // 3. A 5 in the list would be the outdated parse getting through.
        QCOMPARE(shown, (std::vector<int>{0, 0, 3}));
        QCOMPARE(host.page->chapters()[2].title, std::string("Part 3"));
        QCOMPARE(host.page->headingRanges()[2].location, offsetOf(three, "# Part 3"));
        // Typing at the start waits for nothing.
        host.caretTo(0);
        host.type(QStringLiteral("New "));
        QCOMPARE(host.page->scriptText(), "New " + three);
    }

    void theSpokenWordRepaintsOnlyTheOldAndTheNewWord() {
        PageHost host("Alpha beta gamma delta\nepsilon zeta eta theta\niota kappa lambda mu");
        // No caret blinking meanwhile.
        host.page->clearFocus();
        QRegion painted;
        // Adds up the repainted regions and returns false, so the viewport still paints as usual.
        // The region pointer must be set before the filter is installed, since the first paint
        // writes through it.
        struct Spy : QObject {
            QRegion* region;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) *region += static_cast<QPaintEvent*>(e)->region();
                return false;
            }
        } spy;
        spy.region = &painted;
        host.page->viewport()->installEventFilter(&spy);
        // Flushes paints still pending from showing the page, which would otherwise count against
        // the highlight.
        QApplication::processEvents();
        const UTF16Range beta{6, 4}, zeta{31, 4};
        host.page->setWordHighlight(beta);
        painted = {};
        host.page->setWordHighlight(zeta);
        QVERIFY(waitUntil([&] { return !painted.isEmpty(); }));
        QRegion allowed;
        for (const auto& word : {beta, zeta}) {
            // Allows a small margin around both words, as the old wash has to be erased as well as
            // the new one drawn.
            for (const QRectF& r : host.page->rects(word)) allowed += r.adjusted(-5, -3, 5, 3).toAlignedRect();
        }
        QCOMPARE(painted.subtracted(allowed), QRegion());
        // The same word again repaints nothing.
        painted = {};
        host.page->setWordHighlight(zeta);
        QApplication::processEvents();
        QVERIFY(painted.isEmpty());
        // The text is 66 units long, so this range starts inside it and ends far beyond. It gives
        // no rects rather than being cut to fit.
        QCOMPARE(host.page->rects({60, 100}), std::vector<QRectF>{});
    }

    void theColumnIsCentredAndAtLeast28FromTheEdges() {
        struct Case {
            int width;
            int inset;
        };
        // The wide cases leave a column of 600: (700 - 600) / 2 is 50 and (1000 - 600) / 2 is 200.
        // At 500 that sum would be negative, so the minimum of 28 holds.
        for (const Case c : {Case{700, 50}, {500, 28}, {1000, 200}}) {
            PageHost host("Text", {c.width, 300});
            const QPointF origin = host.page->textContainerOrigin() + QPointF(host.page->viewport()->pos());
            QCOMPARE(int(std::lround(origin.x())), c.inset);
            QCOMPARE(host.caretAt(0).left() + host.page->viewport()->x(), c.inset);
        }
        // A text taller than the page keeps the column centred: the scroller lies over the margin.
        std::string tall;
        for (int i = 0; i < 80; ++i) tall += "Line\n";
        PageHost host(tall, {700, 300});
        QVERIFY(host.page->verticalScrollBar()->maximum() > 0);
        // 46 on the left, 608 and 46 on the right make 700, so the scroll bar has taken no width
        // from one side.
        QCOMPARE(host.page->viewport()->geometry(), QRect(46, 0, 608, 300));
    }

    void scrollingToAHeadingPutsIt24Below_theTop() {
        std::string text = "# First\n";
        for (int i = 0; i < 60; ++i) text += "Line " + std::to_string(i) + "\n";
        text += "# Second\n";
        // These lines leave enough page below the second heading for it to scroll up to the top.
        for (int i = 0; i < 60; ++i) text += "More " + std::to_string(i) + "\n";
        PageHost host(text, {700, 400});
        auto* bar = host.page->verticalScrollBar();
        QCOMPARE(host.page->headingIndexAtTop(), std::optional<int>(0));
        host.page->scrollToHeading(1);
        const int second = offsetOf(text, "# Second");
        // Measured again at every call, because rects follow the scroll position and the scroll
        // may take several rounds of events to end.
        const auto target = [&] { return int(std::lround(host.page->rects({second, 1}).front().top())); };
        QVERIFY(waitUntil([&] { return target() == 24; }));
        QCOMPARE(host.page->headingIndexAtTop(), std::optional<int>(1));
        host.page->scrollToHeading(0);
        QVERIFY(waitUntil([&] { return bar->value() == 0; }));
        // There are two headings, so index 7 names none and the page must stay where it is.
        host.page->scrollToHeading(7);
        QApplication::processEvents();
        QCOMPARE(bar->value(), 0);
    }

    void aboveTheFirstHeadingNoneGovernsTheTop() {
        std::string text;
        for (int i = 0; i < 20; ++i) text += "Intro line " + std::to_string(i) + "\n";
        text += "# Later\nbody";
        PageHost host(text, {700, 300});
        QCOMPARE(int(host.page->chapters().size()), 1);
        // The one heading comes after twenty lines of introduction, so having a chapter is not
        // enough: its heading must have reached the top to count.
        QCOMPARE(host.page->headingIndexAtTop(), std::nullopt);
    }
};

// The class uses Q_OBJECT in a .cpp, so the moc output has to be included after it or its
// meta-object will be missing at link time.
QUILLARO_WIDGET_TEST_MAIN(PageTextViewTests)
#include "PageTextViewTests.moc"
