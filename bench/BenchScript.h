#pragma once

// The long script the benchmarks read: paragraphs, headings, contractions, numbers, typographic
// apostrophes and dashes, accented letters and the odd emoji.

#include <iterator>
#include <random>
#include <string>

namespace quillaro::bench {

inline std::string scriptText(int words) {
    static const char* vocabulary[] = {
        "the",    "quick",   "brown",  "fox",     "jumps",     "over",  "lazy",   "dog",
        "don't",  "we\u2019re", "caf\u00e9", "\u2014", "2024",  "3.14",  "well-known", "Hello,",
        "\"quoted\"", "speech", "reading", "camera", "chapter", "\U0001F600", "teleprompter", "voice"};
    std::mt19937 rng(1);
    std::string text;
    text.reserve(static_cast<std::size_t>(words) * 8);
    for (int i = 0; i < words; ++i) {
        if (i % 600 == 0) text += "# Chapter " + std::to_string(i / 600 + 1) + "\n\n";
        text += vocabulary[rng() % std::size(vocabulary)];
        text += (i % 60 == 59) ? "\n\n" : (i % 12 == 11) ? "\n" : " ";
    }
    return text;
}

}  // namespace quillaro::bench
