/*
 * Holds the page's calculations that need no widget: column inset, heading size, reading time, a
 * title from a selection, and where a paragraph starts. The functions keep no state and work from
 * their arguments alone.
 */
#include "quillaro/editor/PageRules.h"

#include <algorithm>
#include <cmath>

#include "quillaro/core/Text.h"
#include "quillaro/editor/EditorTexts.h"

namespace quillaro {

namespace {

// Vertical tab, form feed and U+2028 are left out: they end a line, and so a title below, but not
// a paragraph.
bool isParagraphEnd(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar(0x2029) || c == QChar(0x0085);
}

bool isTitleBreak(QChar c) {
    return (c >= QChar(0x0A) && c <= QChar(0x0D)) || c == QChar(0x0085) || c == QChar(0x2028) ||
           c == QChar(0x2029);
}

// Spaces and tabs: the white space of a line, line breaks aside.
bool isLineSpace(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QStringView trimmedOfLineSpace(QStringView s) {
    while (!s.isEmpty() && isLineSpace(s.front())) s = s.sliced(1);
    while (!s.isEmpty() && isLineSpace(s.back())) s.chop(1);
    return s;
}

}  // namespace

// Splits the spare width evenly: a 600-point column in 800 points leaves 100 on each side. In a
// narrow page, where the half would be small or negative, minimumInset holds.
double PageRules::horizontalInset(double width) { return std::max((width - widestColumn) / 2, minimumInset); }

// Keeps the ratio 15 to 18 in whole sizes: 18 gives 15, and 20 gives 17.
double PageRules::headingFontSize(double fontSize) { return std::round(fontSize * 15 / 18); }

QString PageRules::readingTimeLabel(const std::vector<ScriptChapter>& chapters, int index) {
    if (index < 0 || index >= int(chapters.size())) return {};
    // Whole seconds at 150 words per minute (0.4 s a word), rounded half away from zero.
    const int words = chapters[std::size_t(index)].wordRange.count();
    const int seconds = (words * 4 + 5) / 10;
    // Tested on the rounded seconds, so 148 words read "about 59 s" and 149 words, 60 seconds,
    // "about 1 min". Minutes round half up: 90 seconds give (180 + 60) / 120 = 2.
    if (seconds > 59) return EditorTexts::aboutMinutes((seconds * 2 + 60) / 120);
    return EditorTexts::aboutSeconds(seconds);
}

// Takes the first line that has any characters, trims it and cuts it to titleLimit characters. A
// first line of only spaces still counts as that line and gives an empty title.
QString PageRules::chapterTitle(QStringView selected) {
    QStringView line;
    for (qsizetype start = 0; start < selected.size();) {
        qsizetype end = start;
        while (end < selected.size() && !isTitleBreak(selected[end])) ++end;
        if (end > start) {
            line = selected.sliced(start, end - start);
            break;
        }
        start = end + 1;
    }
    line = trimmedOfLineSpace(line);
    const std::string utf8 = line.toString().toStdString();
    const std::vector<std::size_t> bounds = text::characterBoundaries(utf8);
    // The boundaries include the end of the text, hence one less for the number of characters.
    // They are byte offsets into the UTF-8, so the cut is made there and does not split a
    // character.
    if (bounds.size() - 1 <= std::size_t(titleLimit)) return line.toString();
    const QString cut = QString::fromStdString(utf8.substr(0, bounds[std::size_t(titleLimit)]));
    // Trimmed again, as the cut may fall just after a space.
    return trimmedOfLineSpace(cut).toString();
}

std::optional<int> PageRules::paragraphStart(QStringView text, int index) {
    if (text.isEmpty()) return std::nullopt;
    // An index outside the text is brought to its nearest character, so a caret at the very end
    // belongs to the last paragraph: in "ab\ncd", 5 becomes 4 and gives 3.
    qsizetype at = std::clamp<qsizetype>(index, 0, text.size() - 1);
    // The line feed of a \r\n ends the same paragraph as its carriage return.
    if (at > 0 && text[at] == u'\n' && text[at - 1] == u'\r') --at;
    // A line end at this index belongs to the paragraph it closes. In "ab\r\ncd", index 3 has been
    // moved to 2 and gives 0; left at 3 it would find an empty paragraph between the two halves.
    qsizetype start = at;
    while (start > 0 && !isParagraphEnd(text[start - 1])) --start;
    qsizetype end = start;
    while (end < text.size() && !isParagraphEnd(text[end])) ++end;
    const QStringView paragraph = text.sliced(start, end - start);
    // Also true for an empty paragraph, so blank lines give nothing.
    if (std::all_of(paragraph.begin(), paragraph.end(), [](QChar c) { return c.isSpace(); })) return std::nullopt;
    return int(start);
}

}  // namespace quillaro
