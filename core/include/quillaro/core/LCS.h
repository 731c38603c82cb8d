#pragma once

// The longest-common-subsequence diff under the line and word diffs.
//
// The result is the walk over the full table L (L[i][j] the length of the longest common
// subsequence of a[i...] and b[j...]) from the start: a match is taken at once, otherwise the
// deletion when L[i+1][j] >= L[i][j+1], else the insertion. So a replaced element comes out as
// its deletion followed by its insertion, and every tie resolves the same way.
//
// The table is only needed along that walk, which follows an optimal path: every optimal path
// keeps to the diagonals j - i between -deletions and +insertions of the shortest edit script,
// so L is computed on that band alone (its values on optimal paths are exact, and elsewhere
// they are lower bounds, which cannot change a comparison the walk makes). The script's length
// D comes first from Myers' O((n + m) D) greedy search, after trimming the common prefix (the
// walk matches it first anyway) and, for the search only, the common suffix. Texts that differ
// in a few places cost O((n + m) D) time and memory.
//
// Texts given as numbers (the line diff) can also walk on the rows of L kept as thresholds, the
// last column where each length is still reached, which change only where the row's element
// matches: O((r + n + m) log n) for r matching pairs, whatever D is. That way is taken when the
// edit band would cost more, so texts with little in common cost next to nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillaro {

enum class DiffOperation {
    equal,
    insert,
    delete_,  // "delete" is a C++ keyword
};

namespace LCS {

template <class T>
struct Pair {
    T element;
    DiffOperation operation;

    bool operator==(const Pair&) const = default;
};

namespace detail {

// One step of the walk: the old index for equal and delete, the new index for insert.
struct Edit {
    DiffOperation operation;
    std::size_t index;
};

// Length of the shortest insert/delete script between a[p, p + n) and b[p, p + m), unless it is
// longer than `limit`.
template <class Eq>
std::optional<std::size_t> shortestEditLength(std::size_t p, std::size_t n, std::size_t m, Eq& eq,
                                              std::size_t limit = SIZE_MAX) {
    if (n == 0 || m == 0) return n + m <= limit ? std::optional(n + m) : std::nullopt;
    const std::ptrdiff_t N = static_cast<std::ptrdiff_t>(n), M = static_cast<std::ptrdiff_t>(m);
    const std::ptrdiff_t max = static_cast<std::ptrdiff_t>(std::min(n + m, limit));
    std::vector<std::ptrdiff_t> v(static_cast<std::size_t>(2 * max + 2), 0);
    const std::ptrdiff_t off = max;
    for (std::ptrdiff_t d = 0; d <= max; ++d) {
        for (std::ptrdiff_t k = -d; k <= d; k += 2) {
            std::ptrdiff_t x;
            if (k == -d || (k != d && v[static_cast<std::size_t>(off + k - 1)] < v[static_cast<std::size_t>(off + k + 1)])) {
                x = v[static_cast<std::size_t>(off + k + 1)];
            } else {
                x = v[static_cast<std::size_t>(off + k - 1)] + 1;
            }
            std::ptrdiff_t y = x - k;
            while (x < N && y < M && eq(p + static_cast<std::size_t>(x), p + static_cast<std::size_t>(y))) {
                ++x;
                ++y;
            }
            v[static_cast<std::size_t>(off + k)] = x;
            if (x >= N && y >= M) return static_cast<std::size_t>(d);
        }
    }
    return std::nullopt;
}

// L on the diagonals [-below, +above] of the n × m problem at offset p; the last row and
// column are 0 and cells outside the band read as -1. Row i holds the columns lo(i) ... hi(i),
// then one more: the last column's 0, or the -1 beyond the band, so the inner loop needs no
// bounds tests.
template <class Eq>
class BandTable {
public:
    BandTable(std::size_t p, std::size_t n, std::size_t m, std::size_t below, std::size_t above, Eq& eq)
        : n_(n), m_(m), below_(below), above_(above), rowStart_(n + 2, 0) {
        for (std::size_t i = 0; i <= n; ++i) rowStart_[i + 1] = rowStart_[i] + (hi(i) + 2 - lo(i));
        cells_.assign(rowStart_[n + 1], 0);  // row n is all zeros
        for (std::size_t i = n; i-- > 0;) {
            std::int32_t* row = cells_.data() + rowStart_[i];
            const std::int32_t* next = cells_.data() + rowStart_[i + 1];
            const std::size_t lo0 = lo(i), hi0 = hi(i), lo1 = lo(i + 1);
            row[hi0 + 1 - lo0] = hi0 + 1 == m ? 0 : -1;
            for (std::size_t j = hi0 + 1; j-- > lo0;) {
                std::int32_t value;
                if (eq(p + i, p + j)) {
                    value = next[j + 1 - lo1] + 1;
                } else {
                    const std::int32_t down = j >= lo1 ? next[j - lo1] : -1;
                    value = std::max(down, row[j + 1 - lo0]);
                }
                row[j - lo0] = value;
            }
        }
    }

    std::int32_t at(std::size_t i, std::size_t j) const {
        if (i == n_ || j == m_) return 0;
        if (j < lo(i) || j > hi(i)) return -1;
        return cells_[rowStart_[i] + (j - lo(i))];
    }

private:
    std::size_t lo(std::size_t i) const { return i > below_ ? i - below_ : 0; }
    std::size_t hi(std::size_t i) const { return std::min(m_ - 1, i + above_); }

    std::size_t n_, m_, below_, above_;
    std::vector<std::size_t> rowStart_;
    std::vector<std::int32_t> cells_;
};

// The equal steps of the common prefix; returns its length.
template <class Eq>
std::size_t matchPrefix(std::vector<Edit>& out, std::size_t n, std::size_t m, Eq& eq) {
    std::size_t p = 0;
    while (p < n && p < m && eq(p, p)) out.push_back({DiffOperation::equal, p++});
    return p;
}

// What is left once the walk reaches the last row or column.
inline void appendRest(std::vector<Edit>& out, std::size_t i, std::size_t n, std::size_t j, std::size_t m) {
    for (; i < n; ++i) out.push_back({DiffOperation::delete_, i});
    for (; j < m; ++j) out.push_back({DiffOperation::insert, j});
}

// The walk from (p, p) to (n, m) on the band of a shortest script of length d.
template <class Eq>
void bandWalk(std::vector<Edit>& out, std::size_t p, std::size_t n, std::size_t m, std::size_t d, Eq& eq) {
    const std::size_t rn = n - p, rm = m - p;
    // d = deletions + insertions, and insertions - deletions = rm - rn.
    const std::size_t deletions = (d + rn - rm) / 2;
    const std::size_t insertions = d - deletions;
    const BandTable<Eq> table(p, rn, rm, deletions, insertions, eq);
    std::size_t x = 0, y = 0;
    while (x < rn && y < rm) {
        if (eq(p + x, p + y)) {
            out.push_back({DiffOperation::equal, p + x});
            ++x;
            ++y;
        } else if (table.at(x + 1, y) >= table.at(x, y + 1)) {
            out.push_back({DiffOperation::delete_, p + x});
            ++x;
        } else {
            out.push_back({DiffOperation::insert, p + y});
            ++y;
        }
    }
    appendRest(out, p + x, n, p + y, m);
}

template <class Eq>
std::size_t commonSuffix(std::size_t p, std::size_t n, std::size_t m, Eq& eq) {
    std::size_t s = 0;
    while (p + s < n && p + s < m && eq(n - 1 - s, m - 1 - s)) ++s;
    return s;
}

// The walk for a of length n and b of length m, compared through eq(i, j) (a[i] == b[j]).
template <class Eq>
std::vector<Edit> edits(std::size_t n, std::size_t m, Eq eq) {
    std::vector<Edit> out;
    out.reserve(n + m);
    const std::size_t p = matchPrefix(out, n, m, eq);
    if (p < n && p < m) {
        const std::size_t s = commonSuffix(p, n, m, eq);
        bandWalk(out, p, n, m, *shortestEditLength(p, n - p - s, m - p - s, eq), eq);
    } else {
        appendRest(out, p, n, p, m);
    }
    return out;
}

// The walk for texts given as numbers from 0 (equal elements share one), on the band or on the
// row thresholds, whichever costs less.
std::vector<Edit> edits(const std::vector<int>& a, const std::vector<int>& b);
// The walk on the row thresholds alone.
std::vector<Edit> thresholdEdits(const std::vector<int>& a, const std::vector<int>& b);

}  // namespace detail

// Every element of a and b in diff order; an equal pair holds the old side's element.
template <class T>
std::vector<Pair<T>> diff(const std::vector<T>& a, const std::vector<T>& b) {
    const auto steps = detail::edits(a.size(), b.size(),
                                     [&](std::size_t i, std::size_t j) { return a[i] == b[j]; });
    std::vector<Pair<T>> out;
    out.reserve(steps.size());
    for (const auto& e : steps) {
        out.push_back({e.operation == DiffOperation::insert ? b[e.index] : a[e.index], e.operation});
    }
    return out;
}

}  // namespace LCS
}  // namespace quillaro
