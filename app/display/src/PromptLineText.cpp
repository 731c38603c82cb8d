/*
 * Works out how far a line has been spoken and where its words stand in the displayed text. The
 * cursor is compared with each word's token range, and the line is then summed up as two
 * boundaries between spoken, current and upcoming words.
 */
#include "quillaro/display/PromptLineText.h"

#include <cassert>

namespace quillaro {

// The range is half open: for tokens 3 to 5, cursor 2 is upcoming, 3 and 4 are current, and 5 is
// spoken.
WordTone wordTone(const IndexRange& tokens, int cursor) {
    if (cursor < tokens.lowerBound) return WordTone::upcoming;
    if (cursor < tokens.upperBound) return WordTone::current;
    return WordTone::spoken;
}

bool LineTones::allOf(WordTone tone) const {
    switch (tone) {
    case WordTone::spoken: return spokenEnd == count;
    case WordTone::current: return spokenEnd == 0 && currentEnd == count;
    case WordTone::upcoming: return currentEnd == 0;
    }
    return false;
}

// Two passes suffice because tones run in the order spoken, current, upcoming along a line; words
// out of token order would break this.
LineTones lineTones(const PromptLine& line, const std::vector<ScriptWord>& words, int cursor) {
    assert(line.wordRange.upperBound <= int(words.size()));
    LineTones tones{0, 0, line.wordRange.count()};
    int i = 0;
    auto tone = [&](int k) { return wordTone(words[std::size_t(line.wordRange.lowerBound + k)].tokenRange, cursor); };
    while (i < tones.count && tone(i) == WordTone::spoken) ++i;
    tones.spokenEnd = i;
    while (i < tones.count && tone(i) == WordTone::current) ++i;
    tones.currentEnd = i;
    return tones;
}

QString lineText(const PromptLine& line) {
    return QString(line.indent, QLatin1Char(' ')) + QString::fromStdString(line.text);
}

std::vector<IndexRange> wordSpans(const PromptLine& line, const std::vector<ScriptWord>& words) {
    std::vector<IndexRange> spans;
    spans.reserve(std::size_t(line.wordRange.count()));
    int at = line.indent;
    for (int w = line.wordRange.lowerBound; w < line.wordRange.upperBound; ++w) {
        // Counted in UTF-16 units, as QString positions are, not in the bytes of the stored text.
        const int length = int(QString::fromStdString(words[std::size_t(w)].text).size());
        spans.push_back({at, at + length});
        // One space is assumed between words: indent 2 with words of 3 and 4 gives spans 2 to 5
        // and 6 to 10.
        at += length + 1;
    }
    return spans;
}

}  // namespace quillaro
