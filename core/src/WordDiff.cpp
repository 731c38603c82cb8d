/*
 * Compares two texts word by word. Both are cut at whitespace into views, an edit script over word
 * indexes is computed, and neighbouring edits of one kind are merged into one segment. Words must
 * be equal byte for byte, and merged words are joined by one space, so the spacing of the inputs
 * is not kept.
 */
#include "quillaro/core/WordDiff.h"

#include "quillaro/core/Text.h"

namespace quillaro::WordDiff {

namespace {

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    const auto bounds = text::characterBoundaries(text);
    std::size_t start = 0;
    for (std::size_t c = 0; c + 1 < bounds.size(); ++c) {
        const std::size_t from = bounds[c], to = bounds[c + 1];
        if (text::isWhitespace(text.substr(from, to - from))) {
            // A second space in a row has from == start, so no empty word is stored.
            if (from > start) out.push_back(text.substr(start, from - start));
            start = to;
        }
    }
    if (text.size() > start) out.push_back(text.substr(start));
    return out;
}

}  // namespace

std::vector<DiffSegment> between(std::string_view oldText, std::string_view newText) {
    const auto a = words(oldText);
    const auto b = words(newText);
    std::vector<DiffSegment> out;
    for (const auto& e : LCS::detail::edits(a.size(), b.size(),
                                            [&](std::size_t i, std::size_t j) { return a[i] == b[j]; })) {
        // The index of an insert counts words of the new text; any other operation counts in the
        // old one.
        const std::string_view word = e.operation == DiffOperation::insert ? b[e.index] : a[e.index];
        if (!out.empty() && out.back().operation == e.operation) {
            out.back().text.append(" ").append(word);
        } else {
            out.push_back({std::string(word), e.operation});
        }
    }
    return out;
}

}  // namespace quillaro::WordDiff
