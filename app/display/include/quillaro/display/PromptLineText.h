#pragma once

#include <QString>

#include <vector>

#include "quillaro/core/IndexRange.h"
#include "quillaro/core/PromptLine.h"
#include "quillaro/core/ScriptWord.h"

namespace quillaro {

// How a word of the cue text is coloured against the session's cursor (the last matched token,
// -1 before the first match).
enum class WordTone { spoken, current, upcoming };

// Upcoming below the word's first token, current within its tokens, spoken from its end on: a
// word without tokens is never current.
WordTone wordTone(const IndexRange& tokens, int cursor);

// The tones of one line's words. Token ranges never go back along a line, so the words run
// spoken, then at most one current, then upcoming; indices count the line's words from 0.
struct LineTones {
    int spokenEnd = 0;   // words [0, spokenEnd) are spoken
    int currentEnd = 0;  // words [spokenEnd, currentEnd) are current
    int count = 0;       // the rest, up to count, are upcoming

    bool allOf(WordTone tone) const;
    bool operator==(const LineTones&) const = default;
};

// The line's word range must lie within the words.
LineTones lineTones(const PromptLine& line, const std::vector<ScriptWord>& words, int cursor);

// The text a cue line draws: its indent as spaces, then its words joined by single spaces.
QString lineText(const PromptLine& line);
// Where each word of lineText starts, in UTF-16 units, and where it ends.
std::vector<IndexRange> wordSpans(const PromptLine& line, const std::vector<ScriptWord>& words);

}  // namespace quillaro
