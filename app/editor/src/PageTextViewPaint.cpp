// The page's own drawing, under the text: the heading labels with their rules, the washes of the
// selection and the spoken word, and the caret.
#include <QApplication>
#include <cmath>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include "GlyphBands.h"
#include "PageMeasures.h"
#include "quillaro/editor/EditorTexts.h"
#include "quillaro/editor/PageRules.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

QFont labelNumberFont() {
    QFont font = KitFonts::system(11, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

QFont labelTimeFont() { return KitFonts::system(12); }

// Grows the rect and rounds it outward to whole pixels, so no partly covered pixel is missed. With
// 2 on each side, x from 10.4 to 11.4 becomes 8.4 to 13.4, and then 8 to 14.
QRect repaintArea(const QRectF& r, double dx, double dy) { return r.adjusted(-dx, -dy, dx, dy).toAlignedRect(); }

}  // namespace

// Washes go over the labels, and QTextEdit draws the text over both. The inner block ends this
// painter first, because a device takes only one active painter at a time.
void PageTextView::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(viewport());
        // Set before the translation, as the event's region is in viewport coordinates; what
        // follows is drawn in document coordinates.
        painter.setClipRegion(event->region());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-scrollOffset());
        paintLabels(painter);
        paintWashes(painter);
        paintCaret(painter);
    }
    QTextEdit::paintEvent(event);
}

void PageTextView::paintLabels(QPainter& painter) const {
    const QTextDocument& doc = *document();
    // The count includes the document's closing paragraph separator, which is not text.
    const int length = doc.characterCount() - 1;
    const QRectF visible(scrollOffset(), QSizeF(viewport()->size()));
    const double right = viewport()->width() - PageMeasures::columnSlack;
    const QFont numberFont = labelNumberFont();
    const QFont timeFont = labelTimeFont();
    const QFontMetricsF numberMetrics(numberFont);
    const QFontMetricsF timeMetrics(timeFont);
    const QFontMetricsF headingMetrics(headingFont());
    const double ascent = std::max(numberMetrics.ascent(), timeMetrics.ascent());
    const double height = ascent + std::max(numberMetrics.descent(), timeMetrics.descent());
    const QColor ink = AppPalette::faint.resolved();
    const QColor rule = AppPalette::hairline.resolved();

    for (std::size_t i = 0; i < headings_.size(); ++i) {
        const PageRange& h = headings_[i];
        // A heading range that reaches past the end of the text can't be placed, so it is skipped.
        if (h.to > length) continue;
        // The label sits on the heading's first line.
        const auto band = GlyphBands::line(doc, h.from);
        // Headings above the page are passed over, but the loop goes on, since later ones may be
        // visible.
        if (!band || band->bottom() < visible.top()) continue;
        // Headings come in text order: past the first one below the page, none is seen, and
        // placing them would lay out the rest of the text.
        if (band->top() > visible.bottom()) break;
        const double cy = band->center().y();
        const QString number = EditorTexts::chapterNumber(int(i));
        const QString time = PageRules::readingTimeLabel(chapters_, int(i));
        // Until the chapters are parsed again a new heading has no reading time yet.
        const QString rest = time.isEmpty() ? QString() : EditorTexts::labelSeparator + time;
        const double numberWidth = numberMetrics.horizontalAdvance(number);
        // Number and time are set flush right as one label. With right at 600, a number 70 wide
        // and a rest 50 wide, x is 480 and the rest starts at 550.
        const double x = right - numberWidth - timeMetrics.horizontalAdvance(rest);
        // Both fonts share one baseline, with their common height centred on the heading's line.
        // For cy 100, ascent 12 and descent 4 the baseline is 100 - 8 + 12 = 104.
        const double baseline = cy - height / 2 + ascent;
        painter.setPen(ink);
        painter.setFont(numberFont);
        painter.drawText(QPointF(x, baseline), number);
        painter.setFont(timeFont);
        painter.drawText(QPointF(x + numberWidth, baseline), rest);

        const QTextBlock block = doc.findBlock(h.from);
        // Heading offsets count from the start of the document, while block.text() starts at the
        // block, so the block's position is taken off.
        const QString line = block.text().mid(h.from - block.position(), h.to - h.from);
        // The rule fills the space between heading and label, a gap away from each. A heading wide
        // enough to reach the label leaves start at or past end, and no rule is drawn.
        const double start = PageMeasures::columnSlack + headingMetrics.horizontalAdvance(line) + PageMeasures::labelGap;
        const double end = x - PageMeasures::labelGap;
        // A hairline on whole pixels, so that it stays sharp.
        if (start < end) painter.fillRect(QRectF(std::round(start), std::round(cy), std::round(end - start), 1), rule);
    }
}

// The selection is already in document positions; the spoken word is kept as a text range and
// converted on each call. Both can be present and may overlap.
std::vector<PageTextView::PageRange> PageTextView::washedRanges() const {
    std::vector<PageRange> ranges;
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) ranges.push_back({cursor.selectionStart(), cursor.selectionEnd()});
    if (wordHighlight_) ranges.push_back(pageRange(*wordHighlight_));
    return ranges;
}

void PageTextView::paintWashes(QPainter& painter) const {
    const QColor wash = AppPalette::nsWordHighlight.resolved();
    for (const PageRange& range : washedRanges()) {
        for (const QRectF& band : GlyphBands::of(*document(), range.from, range.to)) {
            // The spread is sideways only, so the washes of neighbouring lines do not grow into
            // each other.
            KitPaint::roundedFill(painter, band.adjusted(-PageMeasures::washSpread, 0, PageMeasures::washSpread, 0),
                                  PageMeasures::washRadius, wash);
        }
    }
}

// In document coordinates, and empty when the caret has no band; callers take off the scroll
// offset themselves.
QRectF PageTextView::caretRect() const {
    const auto band = GlyphBands::caret(*document(), textCursor().position());
    if (!band) return {};
    // On whole pixels, so that it is drawn sharp.
    return QRectF(std::round(band->x()), std::round(band->y()), PageMeasures::caretWidth, std::round(band->height()));
}

void PageTextView::paintCaret(QPainter& painter) const {
    if (!hasFocus() || !caretOn_ || isReadOnly() || textCursor().hasSelection()) return;
    const QRectF caret = caretRect();
    if (!caret.isEmpty()) painter.fillRect(caret, AppPalette::accent.resolved());
}

// Shows the caret at once and starts the blink afresh, so it does not vanish just as it moves.
// Focus changes come here too: without focus the timer stops, and the repaint clears the caret.
void PageTextView::restartCaret() {
    caretOn_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0) {
        // The flash time covers a whole cycle of on and off, so each half gets one tick: 1000 ms
        // means a toggle every 500. A flash time of zero leaves the caret steady.
        blink_.start(flash / 2, this);
    } else {
        blink_.stop();
    }
    const QRectF caret = caretRect();
    // The old place is repainted before lastCaret_ is overwritten; otherwise a caret left behind
    // would stay on the screen.
    viewport()->update(repaintArea(lastCaret_.translated(-scrollOffset()), 2, 2));
    viewport()->update(repaintArea(caret.translated(-scrollOffset()), 2, 2));
    lastCaret_ = caret;
}

void PageTextView::selectionMoved() {
    restartCaret();
    // A wash reaches past the glyphs that Qt repaints for a selection: repaint its old and new
    // rects whole.
    std::vector<QRectF> washes;
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) washes = GlyphBands::of(*document(), cursor.selectionStart(), cursor.selectionEnd());
    for (const auto* list : {&lastWashes_, &washes}) {
        for (const QRectF& r : *list) {
            // One pixel more than the spread covers the soft edge of the antialiased fill.
            viewport()->update(repaintArea(r.translated(-scrollOffset()), PageMeasures::washSpread + 1, 1));
        }
    }
    // Kept for the next move, when these rects become the old ones. Without a selection the list
    // is empty.
    lastWashes_ = std::move(washes);
}

// Repaints the old word and the new one, either of which may be absent. Unlike the caret and
// selection rects, those from rects() go to update without the scroll offset being taken off.
void PageTextView::setWordHighlight(std::optional<UTF16Range> range) {
    if (range == wordHighlight_) return;
    for (const auto& word : {wordHighlight_, range}) {
        if (!word) continue;
        for (const QRectF& r : rects(*word)) {
            viewport()->update(repaintArea(r, PageMeasures::highlightRepaintX, PageMeasures::highlightRepaintY));
        }
    }
    wordHighlight_ = range;
}

void PageTextView::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    restartCaret();
}

void PageTextView::focusOutEvent(QFocusEvent* event) {
    // Runs first; by now hasFocus() is false, which is what makes restartCaret stop the blink.
    QTextEdit::focusOutEvent(event);
    restartCaret();
}

void PageTextView::timerEvent(QTimerEvent* event) {
    // QTextEdit runs timers of its own on this object, so other ids must reach it.
    if (event->timerId() != blink_.timerId()) return QTextEdit::timerEvent(event);
    caretOn_ = !caretOn_;
    viewport()->update(repaintArea(caretRect().translated(-scrollOffset()), 2, 2));
}

}  // namespace quillaro
