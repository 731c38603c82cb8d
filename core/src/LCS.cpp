#include "quillaro/core/LCS.h"

#include <algorithm>

namespace quillaro::LCS::detail {

namespace {

// Row x of L (over a[p + x...] and b[p + y...]) as thresholds: t[k] is the last column y where
// L[x][y] >= k + 1, falling with k. The rows are built from the last one up, each change logged
// with the value it replaced, so the walk, which goes down, gets each next row by undoing one
// row's changes.
class ThresholdRows {
public:
    ThresholdRows(const std::vector<int>& a, const std::vector<int>& b, std::size_t p)
        : rowStart_(a.size() - p, 0), rowEnd_(a.size() - p, 0) {
        const std::size_t rn = a.size() - p, rm = b.size() - p;
        // The columns of each number in b, in order.
        int values = 0;
        for (std::size_t i = p; i < a.size(); ++i) values = std::max(values, a[i] + 1);
        std::vector<int> start(static_cast<std::size_t>(values) + 1, 0);
        for (std::size_t j = p; j < b.size(); ++j) {
            if (b[j] < values) ++start[static_cast<std::size_t>(b[j]) + 1];
        }
        for (std::size_t v = 0; v < static_cast<std::size_t>(values); ++v) start[v + 1] += start[v];
        std::vector<int> columns(static_cast<std::size_t>(start.back()));
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (std::size_t y = 0; y < rm; ++y) {
            const int v = b[p + y];
            if (v < values) columns[static_cast<std::size_t>(fill[static_cast<std::size_t>(v)]++)] = static_cast<int>(y);
        }
        for (std::size_t x = rn; x-- > 0;) {
            rowStart_[x] = log_.size();
            const auto v = static_cast<std::size_t>(a[p + x]);
            // Increasing columns land on non-increasing thresholds; a threshold moved twice in
            // a row keeps its first old value.
            for (int k = start[v]; k < start[v + 1]; ++k) {
                const int y = columns[static_cast<std::size_t>(k)];
                const auto at = std::partition_point(t_.begin(), t_.end(), [y](int c) { return c > y; });
                const int index = static_cast<int>(at - t_.begin());
                if (at == t_.end()) {
                    log_.push_back({index, -1});
                    t_.push_back(y);
                } else if (*at < y) {
                    if (log_.size() == rowStart_[x] || log_.back().index != index) log_.push_back({index, *at});
                    *at = y;
                }
            }
            rowEnd_[x] = log_.size();
        }
    }

    // L[x][y] on the current row.
    int length(int y) const {
        return static_cast<int>(std::partition_point(t_.begin(), t_.end(), [y](int c) { return c >= y; }) - t_.begin());
    }

    // Whether L[x + 1][y] reaches L[x][y] = k (> 0): threshold k - 1 of the next row.
    bool nextRowReaches(std::size_t x, int k, int y) const {
        const int index = k - 1;
        const Change* begin = log_.data() + rowStart_[x];
        const Change* end = log_.data() + rowEnd_[x];
        // A row's changes come in falling index.
        const Change* hit = std::lower_bound(begin, end, index, [](const Change& c, int i) { return c.index > i; });
        const int threshold = hit != end && hit->index == index ? hit->old : t_[static_cast<std::size_t>(index)];
        return threshold >= y;
    }

    // From row x to row x + 1.
    void leaveRow(std::size_t x) {
        for (std::size_t c = rowStart_[x]; c < rowEnd_[x]; ++c) {
            if (log_[c].old < 0) t_.pop_back();
            else t_[static_cast<std::size_t>(log_[c].index)] = log_[c].old;
        }
    }

private:
    struct Change {
        int index;
        int old;  // -1: the threshold was new
    };
    std::vector<int> t_;
    std::vector<Change> log_;
    std::vector<std::size_t> rowStart_, rowEnd_;  // each row's changes in log_
};

void thresholdWalk(std::vector<Edit>& out, const std::vector<int>& a, const std::vector<int>& b, std::size_t p) {
    ThresholdRows rows(a, b, p);
    const std::size_t n = a.size(), m = b.size(), rn = n - p, rm = m - p;
    std::size_t x = 0, y = 0;
    while (x < rn && y < rm) {
        if (a[p + x] == b[p + y]) {
            out.push_back({DiffOperation::equal, p + x});
            rows.leaveRow(x++);
            ++y;
            continue;
        }
        const int k = rows.length(static_cast<int>(y));
        if (k == 0 || rows.nextRowReaches(x, k, static_cast<int>(y))) {
            out.push_back({DiffOperation::delete_, p + x});
            rows.leaveRow(x++);
        } else {
            out.push_back({DiffOperation::insert, p + y});
            ++y;
        }
    }
    appendRest(out, p + x, n, p + y, m);
}

// Pairs (i, j) past the prefix with a[i] == b[j].
std::size_t matchingPairs(const std::vector<int>& a, const std::vector<int>& b, std::size_t p) {
    std::vector<std::size_t> count;
    for (std::size_t i = p; i < a.size(); ++i) {
        const auto v = static_cast<std::size_t>(a[i]);
        if (v >= count.size()) count.resize(v + 1, 0);
        ++count[v];
    }
    std::size_t pairs = 0;
    for (std::size_t j = p; j < b.size(); ++j) {
        const auto v = static_cast<std::size_t>(b[j]);
        if (v < count.size()) pairs += count[v];
    }
    return pairs;
}

}  // namespace

std::vector<Edit> edits(const std::vector<int>& a, const std::vector<int>& b) {
    const std::size_t n = a.size(), m = b.size();
    auto eq = [&](std::size_t i, std::size_t j) { return a[i] == b[j]; };
    std::vector<Edit> out;
    out.reserve(n + m);
    const std::size_t p = matchPrefix(out, n, m, eq);
    if (p == n || p == m) {
        appendRest(out, p, n, p, m);
        return out;
    }
    // The band costs about (n - p) cells per unit of D, the thresholds about one step per
    // matching pair; the search for D stops where the band would cost more.
    const std::size_t rn = n - p, rm = m - p, s = commonSuffix(p, n, m, eq);
    const std::size_t limit = 8 * matchingPairs(a, b, p) / (rn + rm) + 16;
    if (const auto d = shortestEditLength(p, rn - s, rm - s, eq, limit)) {
        bandWalk(out, p, n, m, *d, eq);
    } else {
        thresholdWalk(out, a, b, p);
    }
    return out;
}

std::vector<Edit> thresholdEdits(const std::vector<int>& a, const std::vector<int>& b) {
    auto eq = [&](std::size_t i, std::size_t j) { return a[i] == b[j]; };
    std::vector<Edit> out;
    out.reserve(a.size() + b.size());
    const std::size_t p = matchPrefix(out, a.size(), b.size(), eq);
    thresholdWalk(out, a, b, p);
    return out;
}

}  // namespace quillaro::LCS::detail
