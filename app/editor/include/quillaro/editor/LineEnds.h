#pragma once

// The page's document turns every line break of a script's text (\n, \r, \r\n, U+2029, and the
// frame marks U+FDD0 and U+FDD1) into one paragraph separator. LineEnds remembers how each break
// was written, so the page gives back exactly the text it was given, and converts between
// positions in the document ("page positions") and UTF-16 offsets of the text: only a \r\n break
// differs in length, two units in the text against one on the page. Breaks the user types take
// the text's own style. Every position the page exchanges goes through here.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace quillaro {

enum class LineEnd : std::uint8_t { lf, cr, crlf, paragraphSeparator, frameStart, frameEnd };

class LineEnds {
public:
    LineEnds() = default;
    // The breaks of a text, in order, as the document makes them.
    static LineEnds of(QStringView text);

    // What a new break is written as: the text's most frequent break (the earliest on a tie), \n
    // for a text of one line.
    LineEnd style() const { return style_; }
    int count() const { return int(breaks_.size()); }
    std::vector<LineEnd> kinds() const;

    // The document changed: `removed` positions from `position` gave way to `added`, the new
    // stretch as the document holds it (U+2029 for each break). Breaks of the stretch keep the
    // kinds of the breaks they replace, in order; further ones take the style.
    void replace(int position, int removed, QStringView added);

    // The text of a document whose raw text (breaks as U+2029) is `raw`; of the stretch of it
    // that starts at a page position.
    QString text(QStringView raw, int position = 0) const;

    int textOffset(int pagePosition) const;
    // The page position of a text offset; the middle of a \r\n is the position of its break.
    int pagePosition(int textOffset) const;

private:
    struct Break {
        int position;  // in the document
        LineEnd kind;
    };
    void index();

    std::vector<Break> breaks_;
    std::vector<int> crlfPositions_;  // page positions of the \r\n breaks
    std::vector<int> crlfLineFeeds_;  // text offsets of their line feeds
    LineEnd style_ = LineEnd::lf;
};

}  // namespace quillaro
