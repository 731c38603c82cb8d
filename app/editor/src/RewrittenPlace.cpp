#include "quillaro/editor/RewrittenPlace.h"

#include <algorithm>
#include <vector>

#include "quillaro/core/LCS.h"

namespace quillaro::RewrittenPlace {

namespace {

// A middle larger than this many line pairs is not diffed: a diff of texts with little in common
// costs the product of their lengths.
constexpr double diffLimit = 4e6;

struct Lines {
    QStringView text;
    std::vector<int> starts;  // each line's first offset; line i ends before starts[i + 1] - 1

    explicit Lines(QStringView t) : text(t) {
        starts.push_back(0);
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] == u'\n') starts.push_back(int(i) + 1);
        }
    }
    int count() const { return int(starts.size()); }
    int start(int line) const { return starts[std::size_t(line)]; }
    // The line's length without its break (a \r before the line feed is part of the break).
    int length(int line) const {
        const int end = line + 1 < count() ? start(line + 1) - 1 : int(text.size());
        const bool cr = end > start(line) && line + 1 < count() && text[end - 1] == u'\r';
        return end - start(line) - (cr ? 1 : 0);
    }
    QStringView line(int l) const { return text.sliced(start(l), length(l)); }
    int lineOf(int offset) const {
        return int(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    }
    int end(int line) const { return start(line) + length(line); }
};

}  // namespace

int offset(QStringView before, QStringView after, int offset) {
    offset = std::clamp(offset, 0, int(before.size()));
    const Lines a(before), b(after);
    const int line = a.lineOf(offset);
    const int column = offset - a.start(line);
    const auto sameColumn = [&](int newLine) { return b.start(newLine) + std::min(column, b.length(newLine)); };

    const int n = a.count(), m = b.count();
    int prefix = 0;
    while (prefix < n && prefix < m && a.line(prefix) == b.line(prefix)) ++prefix;
    if (line < prefix) return sameColumn(line);
    int suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && a.line(n - 1 - suffix) == b.line(m - 1 - suffix)) ++suffix;
    if (line >= n - suffix) return sameColumn(line - n + m);

    // The changed middle: old lines [prefix, n - suffix), new lines [prefix, m - suffix).
    const int oldCount = n - suffix - prefix, newCount = m - suffix - prefix;
    // A place in the r-th line of a stretch that gave way to `added` new lines from `next`.
    const auto replaced = [&](int r, int next, int added) {
        if (added == 0) return next < m ? b.start(next) : int(after.size());
        return b.end(next + std::min(r, added - 1));
    };
    if (double(oldCount) * double(newCount) > diffLimit) return replaced(line - prefix, prefix, newCount);

    const auto steps = LCS::detail::edits(std::size_t(oldCount), std::size_t(newCount), [&](std::size_t i, std::size_t j) {
        return a.line(prefix + int(i)) == b.line(prefix + int(j));
    });
    int oldLine = prefix, newLine = prefix;
    for (std::size_t k = 0; k < steps.size();) {
        if (steps[k].operation == DiffOperation::equal) {
            if (oldLine == line) return sameColumn(newLine);
            ++oldLine, ++newLine, ++k;
            continue;
        }
        if (steps[k].operation == DiffOperation::insert) {
            ++newLine, ++k;
            continue;
        }
        // A stretch of removed lines and the added lines right after it.
        const int first = oldLine;
        while (k < steps.size() && steps[k].operation == DiffOperation::delete_) ++oldLine, ++k;
        int added = 0;
        while (k < steps.size() && steps[k].operation == DiffOperation::insert) ++added, ++k;
        if (line < oldLine) return replaced(line - first, newLine, added);
        newLine += added;
    }
    return int(after.size());
}

}  // namespace quillaro::RewrittenPlace
