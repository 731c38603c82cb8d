/*
 * Words a text's length and its approximate time aloud as one status line, such as a word count
 * followed by the minutes.
 */
#include "quillaro/core/ReadingTime.h"

#include "ReadingTexts.h"

namespace quillaro::ReadingTime {

std::string summary(int words) {
    if (words < 1) return std::string(readingTexts::empty);
    std::string out = words == 1 ? std::string(readingTexts::oneWord) : std::to_string(words) + std::string(readingTexts::words);
    out += readingTexts::separator;
    if (words < wordsPerMinute) return out + std::string(readingTexts::underAMinute);
    // Rounded to the nearest minute, halves up.
    const long long minutes = (2LL * words + wordsPerMinute) / (2LL * wordsPerMinute);
    // Shorter texts have returned already, so minutes is at least 1. At 100 words a minute, 149
    // words would give 1 and 150 would give 2.
    if (minutes == 1) return out + std::string(readingTexts::aboutAMinute);
    return out + std::string(readingTexts::about) + std::to_string(minutes) + std::string(readingTexts::minutesAloud);
}

}  // namespace quillaro::ReadingTime
