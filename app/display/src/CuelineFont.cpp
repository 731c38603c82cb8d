/*
 * Measures the width of text laid out on a single line. LineMeasurer adds up a line from the
 * widths of its words and of the gaps between them and caches both, so known words need no new
 * shaping. It also remembers the last line with its total, and extends that total when the next
 * line is the same plus one word. The caches are keyed by text alone and hold for the one font
 * given to the constructor.
 */
#include "quillaro/display/CuelineFont.h"

#include <QTextLayout>

#include "quillaro/kit/KitFonts.h"

namespace quillaro {

QFont CuelineFont::font() const { return KitFonts::system(size, QFont::Medium); }

// Trailing spaces do not count here, unlike in LineMeasurer::shaped.
double textWidth(const QString& text, const QFont& font) {
    if (text.isEmpty()) return 0;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough to keep the text from wrapping.
    line.setLineWidth(1e9);
    layout.endLayout();
    return line.naturalTextWidth();
}

namespace {

// The first or last letter of a word, a surrogate pair kept whole.
QString edge(std::string_view word, bool last) {
    const QString text = QString::fromUtf8(word.data(), qsizetype(word.size()));
    if (text.isEmpty()) return text;
    if (last) return text.size() > 1 && text.back().isLowSurrogate() ? text.right(2) : text.right(1);
    return text.size() > 1 && text.front().isHighSurrogate() ? text.left(2) : text.left(1);
}

}  // namespace

LineMeasurer::LineMeasurer(const QFont& font) : font_(font) {}

// A space standing alone is measured too, so trailing spaces count here.
double LineMeasurer::shaped(const QString& text) {
    if (text.isEmpty()) return 0;
    QTextLayout layout(text, font_);
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e9);
    layout.endLayout();
    return line.naturalTextWidth();
}

double LineMeasurer::word(std::string_view word) {
    std::string key(word);
    const auto found = words_.find(key);
    if (found != words_.end()) return found->second;
    const double width = shaped(QString::fromUtf8(word.data(), qsizetype(word.size())));
    words_.emplace(std::move(key), width);
    return width;
}

// What a space adds between two letters, including any kerning against them: the three shaped
// together, less each letter on its own.
double LineMeasurer::gap(const QString& before, const QString& after) {
    const QString key = before + QLatin1Char(' ') + after;
    const auto found = gaps_.find(key);
    if (found != gaps_.end()) return found->second;
    // Where either side is empty (leading spaces) the space stands against the other alone.
    const double width = shaped(key) - shaped(before) - shaped(after);
    gaps_.emplace(key, width);
    return width;
}

double LineMeasurer::width(const std::string& line) {
    const std::size_t known = last_.size();
    // The short way: the line has to be the last one, a space and exactly one more word. From "one
    // two" to "one two three", gap("o", "t") and word("three") are added to the stored width. Any
    // other line takes the full walk below.
    if (!last_.empty() && last_.back() != ' ' && line.size() > known + 1 && line.compare(0, known, last_) == 0 &&
        line[known] == ' ' && line.find(' ', known + 1) == std::string::npos) {
        const std::string_view added = std::string_view(line).substr(known + 1);
        const std::size_t previous = last_.rfind(' ') + 1;  // npos + 1 is 0
        // This reads the last word out of last_, so it has to come before last_ is replaced.
        lastWidth_ += gap(edge(std::string_view(last_).substr(previous), true), edge(added, false)) + word(added);
        last_ = line;
        return lastWidth_;
    }
    // Leading spaces, then words between single spaces.
    double width = 0;
    std::size_t i = 0;
    std::string_view previous;
    bool first = true;
    // The <= lets a trailing space yield a final empty piece: "a " gives "a" and "", and the gap
    // between them counts the space. An empty line gives one empty piece and width 0.
    while (i <= line.size()) {
        const std::size_t end = std::min(line.find(' ', i), line.size());
        const std::string_view piece = std::string_view(line).substr(i, end - i);
        if (!first) width += gap(edge(previous, true), edge(piece, false));
        width += word(piece);
        previous = piece;
        first = false;
        i = end + 1;
    }
    last_ = line;
    lastWidth_ = width;
    return width;
}

}  // namespace quillaro
