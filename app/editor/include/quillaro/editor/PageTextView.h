#pragma once

// The script page's editable text: a plain-text QTextEdit that shows a script in the serif face,
// styles its "# " heading lines, labels each heading with its chapter number and reading time at
// the right end of the line, washes the selection and the spoken word, draws a caret as tall as
// the glyphs, and offers the chapter commands and read-from-here (the hover button, the context
// menu's "Read from Here", Alt+Return).
//
// Positions. Every position the page hands out or takes (heading ranges, the spoken word, the
// selection, read-from-here offsets) counts UTF-16 units of the script's text as the page was
// given it: a \r\n counts two, although the document holds one paragraph mark for it. Chapter
// edits count characters of the Script they were computed from.
//
// What runs when. A key press restyles its own paragraph at once (heading type and line height
// come with the text, and no restyle touches the text or the undo history), and the heading
// labels move with the text. The whole-text parse that gives the chapters (titles, reading times)
// runs at once for texts up to immediateRestyleLimit and, for longer ones, once typing has paused
// for settleDelay, on a worker thread: its result is shown unless a newer parse was asked for
// meanwhile. A replaced text is parsed at once up to replacedAtOnceLimit; a longer one shows
// without chapters until its parse is back, so that the window never waits for it. Commands
// (apply, chapter commands) parse at once.
//
// The page is hosted by ScriptTextView, which keeps it in step with the open script; PageChapters
// holds it weakly for the chapter rail. Main thread only.

#include <QBasicTimer>
#include <QPointer>
#include <QTextEdit>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/IndexedText.h"
#include "quillaro/core/Script.h"
#include "quillaro/core/ScriptChapter.h"
#include "quillaro/core/TextChange.h"
#include "quillaro/core/TextEdit.h"
#include "quillaro/editor/LineEnds.h"

class QMenu;

namespace quillaro {

class HeadingHighlighter;
class MotionValue;
class ReadFromHereButton;
class Timeline;

class PageTextView : public QTextEdit {
    Q_OBJECT

public:
    using ReadFrom = std::function<void(int utf16Offset)>;

    // Longer texts wait for typing to pause before the whole-text parse.
    static constexpr int immediateRestyleLimit = 12000;
    // Longer replaced texts are parsed on the worker.
    static constexpr int replacedAtOnceLimit = 256 * 1024;
    static constexpr std::chrono::milliseconds settleDelay{300};
    // The hover button: 28 points round, 44 points left of the text column.
    static constexpr int readButtonSize = 28;
    static constexpr int readButtonOffset = 44;

    // `timeline` times the settling of long texts (the system one when none is given).
    explicit PageTextView(QWidget* parent = nullptr, std::shared_ptr<Timeline> timeline = nullptr);
    ~PageTextView() override;

    // The whole text, replaced from outside (opening a script, a restored version, a reload): no
    // undo step, and the undo history is cleared, since it belonged to the text that went. The
    // page restyles for the new text; the selection goes to the start.
    void setScriptText(const std::string& text);
    // The text, code unit for code unit as it was set until the user edits; breaks the user types
    // are written like the text's most frequent one. Kept up to date with each edit, never read
    // back from the document whole.
    const std::string& scriptText() const { return text_.text(); }
    // The text's length in UTF-16 units.
    int textLength() const;

    // Body text size in points (19 by default); a different size re-applies the fonts.
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    // Body and heading type for the current size, then a restyle.
    void applyFontSize();

    // Read-from-here: called with a paragraph's start. None switches read-from-here off.
    const ReadFrom& onReadFrom() const { return onReadFrom_; }
    void setOnReadFrom(ReadFrom readFrom);

    // The word being spoken, washed like a selection; setting it repaints only the old and the
    // new word.
    std::optional<UTF16Range> wordHighlight() const { return wordHighlight_; }
    void setWordHighlight(std::optional<UTF16Range> range);

    // Parses the text: heading ranges and chapters from one parse, then a repaint and restyled();
    // at once up to immediateRestyleLimit, on the worker for longer texts (see above).
    void restyleHeadings();
    // What the host calls after each edit of the user: restyles at once or once typing pauses
    // (see above).
    void restyleAfterEdit();
    // The range of every heading line (indentation and "# " included, the break not), in text
    // order; entry i belongs to chapters()[i] once the page has restyled.
    std::vector<UTF16Range> headingRanges() const;
    const std::vector<ScriptChapter>& chapters() const { return chapters_; }
    // The heading that governs the upper quarter of the visible page; none above the first
    // heading or without chapters.
    std::optional<int> headingIndexAtTop() const;
    // Scrolls a heading to 24 points below the top (or to the top), animated.
    void scrollToHeading(int index);

    // Performs a chapter edit as one undoable change, selecting and showing its selection.
    // Refused, changing nothing, when the page is read-only or `script` is not the page's text.
    bool apply(const TextEdit& edit, const Script& script);

    UTF16Range selectedRange() const;
    void setSelectedRange(UTF16Range range);
    // Where a range's glyphs lie, one rect per line, in viewport coordinates; empty for a range
    // beyond the text.
    std::vector<QRectF> rects(UTF16Range range) const;
    // The start of the paragraph holding a text offset (clamped to the text); none for a blank
    // paragraph or an empty page.
    std::optional<int> paragraphStart(int utf16Offset) const;
    // The top left of the text column, in viewport coordinates.
    QPointF textContainerOrigin() const;

    // The context menu for a point of the viewport: the standard text menu, then "Add Chapter"
    // or "Mark as Chapter", then "Read from Here" for a paragraph there. The caller owns it.
    QMenu* createPageMenu(QPoint viewportPosition);
    // The hover button, or none before the first hover.
    ReadFromHereButton* readButton() const { return readButton_; }

public slots:
    // A heading "New chapter" at the selection, selected so that typing replaces it.
    void addChapter();
    // A heading named after the selection's first line, in front of it; Add Chapter when the
    // selection holds no text.
    void markAsChapter();

signals:
    // The heading ranges and chapters were parsed afresh.
    void restyled();
    // Each change of the text that is no replacement from outside (typing, commands, undo), once
    // the document has made it: bytes of scriptText() as it was before the change.
    void edited(const TextChange& change);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct PageRange {
        int from;
        int to;
    };
    // What the page keeps of a parse: heading lines in UTF-16 offsets, and the chapters.
    struct Outline {
        std::vector<UTF16Range> headings;
        std::vector<ScriptChapter> chapters;
        static Outline of(const Script& script);
    };

    // Return and Shift+Return.
    void breakLine();
    void contentsChanged(int position, int removed, int added);
    // Takes a change of the document into the text; a change that leaves the text as it was (a
    // restyle) is none.
    void record(TextChange change);
    // Reads the whole text from the document again, as one change.
    void resync();
    void handOnEdits();
    void restyle(const Script& script);
    void restyle(const Outline& outline);
    void applyColours();
    void updateInsets();
    int pagePosition(int utf16Offset) const;
    int textOffset(int pagePosition) const;
    PageRange pageRange(UTF16Range range) const;
    std::optional<int> pageParagraphStart(int pagePosition) const;
    QPointF scrollOffset() const;
    QFont headingFont() const;

    // Painting, under the text.
    void paintLabels(QPainter& painter) const;
    void paintWashes(QPainter& painter) const;
    void paintCaret(QPainter& painter) const;
    std::vector<PageRange> washedRanges() const;
    void selectionMoved();
    void restartCaret();
    QRectF caretRect() const;

    // Read-from-here.
    void updateReadButton(QPointF viewportPosition);
    void hideReadButton();
    bool pointerOverOtherWindow(QPointF globalPosition) const;

    std::shared_ptr<Timeline> timeline_;
    HeadingHighlighter* highlighter_;
    MotionValue* scroll_;
    ReadFromHereButton* readButton_ = nullptr;
    LineEnds ends_;
    bool replacing_ = false;
    IndexedText text_;
    // Changes made, not yet handed on.
    std::vector<TextChange> edits_;

    double fontSize_;
    ReadFrom onReadFrom_;
    std::optional<UTF16Range> wordHighlight_;
    std::vector<PageRange> headings_;  // page positions
    std::vector<ScriptChapter> chapters_;
    unsigned restyleGeneration_ = 0;

    QBasicTimer blink_;
    bool caretOn_ = true;
    QRectF lastCaret_;
    std::vector<QRectF> lastWashes_;
    int lastScroll_ = 0;
};

}  // namespace quillaro
