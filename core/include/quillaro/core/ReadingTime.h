#pragma once

#include <string>

namespace quillaro::ReadingTime {

inline constexpr int wordsPerMinute = 150;

// "Empty", or the word count and the time it takes aloud: "12 words · under a minute aloud",
// "300 words · about 2 minutes aloud".
std::string summary(int words);

}  // namespace quillaro::ReadingTime
