#include "quillaro/core/ReadingTime.h"

namespace quillaro::ReadingTime {

std::string summary(int words) {
    if (words < 1) return "Empty";
    std::string out = words == 1 ? "1 word" : std::to_string(words) + " words";
    out += " \u00B7 ";
    if (words < wordsPerMinute) return out + "under a minute aloud";
    // Rounded to the nearest minute, halves up.
    const long long minutes = (2LL * words + wordsPerMinute) / (2LL * wordsPerMinute);
    if (minutes == 1) return out + "about a minute aloud";
    return out + "about " + std::to_string(minutes) + " minutes aloud";
}

}  // namespace quillaro::ReadingTime
