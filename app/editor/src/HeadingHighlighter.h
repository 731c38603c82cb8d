#pragma once

#include <QFont>
#include <QSyntaxHighlighter>

namespace quillaro {

// Styles the page's "# " heading lines as they are typed. Formats of a highlighter are no part of
// the document's text or undo history, and only the blocks an edit touched are looked at again.
// A line is a heading exactly when the script's own parse says so.
class HeadingHighlighter : public QSyntaxHighlighter {
public:
    explicit HeadingHighlighter(QTextDocument* document);

    void setHeadingFont(const QFont& font);

    // The heading lines of one paragraph of the page, as (start, length) within it. Lines end at
    // the script's line breaks that do not break a paragraph: VT, FF, U+0085 and U+2028.
    static QList<QPair<int, int>> headingLines(const QString& block);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat heading_;
};

}  // namespace quillaro
