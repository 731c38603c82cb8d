#include "HeadingHighlighter.h"

#include "quillaro/core/Script.h"

namespace quillaro {

namespace {

bool breaksLine(QChar c) { return c == QChar(0x0B) || c == QChar(0x0C) || c == QChar(0x85) || c == QChar(0x2028); }

// A line can only be a heading when "# " follows its spaces and tabs; the script's parse, which
// also wants a title, has the last word.
bool isHeading(QStringView line) {
    qsizetype p = 0;
    while (p < line.size() && (line[p] == u' ' || line[p] == u'\t')) ++p;
    if (p + 1 >= line.size() || line[p] != u'#' || line[p + 1] != u' ') return false;
    return !Script(line.toString().toStdString()).headings().empty();
}

}  // namespace

HeadingHighlighter::HeadingHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void HeadingHighlighter::setHeadingFont(const QFont& font) {
    heading_.setFont(font);
    rehighlight();
}

QList<QPair<int, int>> HeadingHighlighter::headingLines(const QString& block) {
    QList<QPair<int, int>> lines;
    for (qsizetype start = 0; start <= block.size();) {
        qsizetype end = start;
        while (end < block.size() && !breaksLine(block[end])) ++end;
        if (isHeading(QStringView(block).sliced(start, end - start))) lines.append({int(start), int(end - start)});
        start = end + 1;
    }
    return lines;
}

void HeadingHighlighter::highlightBlock(const QString& text) {
    for (const auto& [start, length] : headingLines(text)) setFormat(start, length, heading_);
}

}  // namespace quillaro
