#pragma once

#include <QRectF>

#include <optional>
#include <vector>

class QTextDocument;

namespace quillaro {

// Where the glyphs of the page's lines lie, in document coordinates. The document puts a line's
// extra height (1.75 times its type) below the glyphs, so a line's glyph band is its top, as tall
// as its ascent and descent.
namespace GlyphBands {

// One band per line a stretch of page positions touches: from the stretch's start (or the line's
// start) to its end (or the column's right edge, where it runs on). Empty when the stretch
// reaches beyond the text.
std::vector<QRectF> of(const QTextDocument& document, int from, int to);
// The band of the whole line holding a position, or nothing beyond the text.
std::optional<QRectF> line(const QTextDocument& document, int position);
// The caret at a position: zero wide, as tall as the line's glyphs.
std::optional<QRectF> caret(const QTextDocument& document, int position);

}  // namespace GlyphBands

}  // namespace quillaro
