/*
 * Remembers which line end each paragraph break of the page stood for, so that the page's text can
 * be written out with its original line ends. The page has one character per break while the text
 * has two for a CRLF, so positions on the page and offsets in the text drift apart by one for each
 * CRLF passed. of() reads the breaks, replace() follows each edit, and both finish with index(),
 * which rebuilds the tables that textOffset() and pagePosition() search. breaks_ stays sorted by
 * position, as the binary searches need.
 */
#include "quillaro/editor/LineEnds.h"

#include <algorithm>
#include <array>

namespace quillaro {

namespace {

constexpr char16_t separator = 0x2029;

QStringView written(LineEnd kind) {
    // Indexed by the value of LineEnd, so the order here must match the enum's.
    static const std::array<QString, 6> texts{QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n"),
                                              QString(QChar(0x2029)), QString(QChar(0xFDD0)),
                                              QString(QChar(0xFDD1))};
    return texts[std::size_t(kind)];
}

}  // namespace

LineEnds LineEnds::of(QStringView text) {
    LineEnds ends;
    std::array<int, 6> counts{};
    std::array<int, 6> first{};
    int page = 0;
    // i walks the text and page walks the page: a CRLF moves i by two but page by one.
    for (qsizetype i = 0; i < text.size(); ++i, ++page) {
        const char16_t c = text[i].unicode();
        LineEnd kind;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            kind = LineEnd::crlf;
            ++i;
        } else if (c == u'\r') {
            kind = LineEnd::cr;
        } else if (c == u'\n') {
            kind = LineEnd::lf;
        } else if (c == separator) {
            kind = LineEnd::paragraphSeparator;
        } else if (c == 0xFDD0) {
            kind = LineEnd::frameStart;
        } else if (c == 0xFDD1) {
            kind = LineEnd::frameEnd;
        } else {
            continue;
        }
        const auto k = std::size_t(kind);
        // Notes which break, in order, was the first of its kind; this settles ties below.
        if (counts[k]++ == 0) first[k] = int(ends.breaks_.size());
        ends.breaks_.push_back({page, kind});
    }
    // Frame marks are no line ends anyone writes on purpose: they set no style.
    int best = -1;
    for (std::size_t k = 0; k < 4; ++k) {
        if (counts[k] == 0) continue;
        // The commonest kind becomes the style for new breaks, and on a tie the kind met first:
        // two LF and two CRLF with an LF first give LF. Without any of these breaks style_ keeps
        // its initial value.
        if (best < 0 || counts[k] > counts[std::size_t(best)] ||
            (counts[k] == counts[std::size_t(best)] && first[k] < first[std::size_t(best)]))
            best = int(k);
    }
    if (best >= 0) ends.style_ = LineEnd(best);
    ends.index();
    return ends;
}

std::vector<LineEnd> LineEnds::kinds() const {
    std::vector<LineEnd> out;
    out.reserve(breaks_.size());
    for (const Break& b : breaks_) out.push_back(b.kind);
    return out;
}

// Position and removed count page characters, and added must hold its breaks as U+2029. New breaks
// take over the kinds of the removed ones in order, so retyping or restyling a stretch keeps its
// line ends; further ones get style_. With CRLF and LF removed and three breaks added, the kinds
// are CRLF, LF and style_.
void LineEnds::replace(int position, int removed, QStringView added) {
    const auto byPosition = [](const Break& b, int p) { return b.position < p; };
    const auto first = std::lower_bound(breaks_.begin(), breaks_.end(), position, byPosition);
    const auto last = std::lower_bound(first, breaks_.end(), position + removed, byPosition);
    std::vector<Break> replacing;
    std::size_t reused = 0;
    const auto old = std::size_t(last - first);
    for (qsizetype i = 0; i < added.size(); ++i) {
        if (added[i] != QChar(separator)) continue;
        const LineEnd kind = reused < old ? (first + std::ptrdiff_t(reused))->kind : style_;
        ++reused;
        replacing.push_back({position + int(i), kind});
    }
    const int shift = int(added.size()) - removed;
    // Shifted before the erase, which makes the iterator last invalid.
    for (auto it = last; it != breaks_.end(); ++it) it->position += shift;
    const auto at = breaks_.erase(first, last);
    breaks_.insert(at, replacing.begin(), replacing.end());
    index();
}

void LineEnds::index() {
    crlfPositions_.clear();
    crlfLineFeeds_.clear();
    for (const Break& b : breaks_) {
        if (b.kind != LineEnd::crlf) continue;
        // Text offset of the CRLF's line feed: the page position, plus one for each earlier CRLF,
        // plus one to step past the carriage return. For "a\r\nb\r\nc" the page positions are 1
        // and 3 and the line feeds lie at 2 and 5.
        crlfLineFeeds_.push_back(b.position + int(crlfPositions_.size()) + 1);
        crlfPositions_.push_back(b.position);
    }
}

// Position is the page position of raw's first character; it decides which recorded break the
// first separator in raw belongs to. After an edit, replace() must run before this, or the new
// breaks would be written with the wrong kinds.
QString LineEnds::text(QStringView raw, int position) const {
    QString out;
    out.reserve(raw.size() + std::min(raw.size(), qsizetype(crlfPositions_.size())));
    auto next = std::size_t(std::lower_bound(breaks_.begin(), breaks_.end(), position,
                                             [](const Break& b, int p) { return b.position < p; }) -
                            breaks_.begin());
    qsizetype from = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != QChar(separator)) continue;
        out.append(raw.sliced(from, i - from));
        out.append(written(next < breaks_.size() ? breaks_[next].kind : style_));
        ++next;
        from = i + 1;
    }
    out.append(raw.sliced(from));
    return out;
}

// Counts only the CRLFs strictly before the position, so a caret in front of a break stays in
// front of its carriage return. In "a\r\nb", page position 1 gives 1, and 2 gives 3.
int LineEnds::textOffset(int pagePosition) const {
    const auto before = std::lower_bound(crlfPositions_.begin(), crlfPositions_.end(), pagePosition);
    return pagePosition + int(before - crlfPositions_.begin());
}

int LineEnds::pagePosition(int textOffset) const {
    // upper_bound counts a line feed at the offset itself as passed, so an offset between the two
    // halves of a CRLF lands in front of the break: in "a\r\nb", 2 gives 1 and 3 gives 2.
    const auto passed = std::upper_bound(crlfLineFeeds_.begin(), crlfLineFeeds_.end(), textOffset);
    return textOffset - int(passed - crlfLineFeeds_.begin());
}

}  // namespace quillaro
