/*
 * Turns positions in a laid-out text document into rectangles as tall as the glyphs. Each function
 * first asks the document's layout for a block's rectangle, then adds the place of a line inside
 * that block, so results are in document coordinates and a caller must take off the scroll offset
 * itself. Whole lines and carets share lineAt() to find their line, while of() walks blocks and
 * lines on its own; band() gives all three the same top and height.
 */
#include "GlyphBands.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace quillaro {

namespace {

// The page's text, without the document's closing paragraph mark.
int textLength(const QTextDocument& document) { return document.characterCount() - 1; }

struct LineAt {
    QTextBlock block;
    QTextLine line;
    QPointF origin;  // of the block's layout
};

std::optional<LineAt> lineAt(const QTextDocument& document, int position) {
    // A position equal to the text length is allowed: it is the caret's place after the last
    // character.
    if (position < 0 || position > textLength(document)) return std::nullopt;
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid()) return std::nullopt;
    // Asking for the block's rectangle lays the document out as far as the block.
    const QRectF box = document.documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) return std::nullopt;
    // The layout counts from the start of its own block, so the block's position is taken off
    // first, and cursorToX() needs the same.
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    if (!line.isValid()) return std::nullopt;
    return LineAt{block, line, box.topLeft()};
}

// Here left and right are measured from the block's origin. A right edge before the left gives a
// width of zero, not a negative one.
QRectF band(const QPointF& origin, const QTextLine& line, qreal left, qreal right) {
    const qreal top = origin.y() + line.y();
    return QRectF(origin.x() + left, top, std::max<qreal>(0, right - left), line.ascent() + line.descent());
}

}  // namespace

std::vector<QRectF> GlyphBands::of(const QTextDocument& document, int from, int to) {
    std::vector<QRectF> bands;
    if (from < 0 || to < from || to > textLength(document)) return bands;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        // Asked for before the lines are counted, because this call is what gets the block laid
        // out.
        const QRectF box = document.documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        if (!layout) continue;
        const int base = block.position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int start = base + line.textStart();
            // A block's last line takes in its paragraph mark, so a stretch running on past the
            // block's text washes to the column's edge.
            const bool lastLine = i == layout->lineCount() - 1;
            const int end = start + line.textLength() + (lastLine ? 1 : 0);
            // Skips lines the stretch does not touch. One that ends exactly where a line starts
            // takes nothing from that line, so a stretch up to the next paragraph's start gives no
            // band there.
            if (to <= start || from >= end) continue;
            const qreal left = from > start ? line.cursorToX(from - base) : line.x();
            // Take "abc" in a block at 10: its text ends at 13 and, with the mark, the line ends
            // at 14. A stretch 11 to 13 stops at the glyph edge after "c"; 11 to 14 includes the
            // mark and runs to the column's edge.
            const bool endsHere = to <= start + line.textLength();
            const qreal right = endsHere ? line.cursorToX(to - base) : line.x() + line.width();
            bands.push_back(band(box.topLeft(), line, left, right));
        }
    }
    return bands;
}

std::optional<QRectF> GlyphBands::line(const QTextDocument& document, int position) {
    const auto at = lineAt(document, position);
    if (!at) return std::nullopt;
    return band(at->origin, at->line, at->line.x(), at->line.x() + at->line.width());
}

std::optional<QRectF> GlyphBands::caret(const QTextDocument& document, int position) {
    const auto at = lineAt(document, position);
    if (!at) return std::nullopt;
    const qreal x = at->line.cursorToX(position - at->block.position());
    return band(at->origin, at->line, x, x);
}

}  // namespace quillaro
