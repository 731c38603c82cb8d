/*
 * Compares the diff code with a plain full-table implementation that serves as the reference.
 * Small fixed cases pin down the exact edit script, including how ties are settled, and random
 * inputs then require the same script from the public diff and from the numbered walks beneath it.
 * Since whole scripts are compared and not just their lengths, an equally short diff with another
 * order of edits fails.
 */
#include "quillaro/core/LCS.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

// The diff exactly as defined: the full table, then the walk from the start.
template <class T>
std::vector<LCS::Pair<T>> fullTableDiff(const std::vector<T>& a, const std::vector<T>& b) {
    // L[i][j] is the length of the longest common subsequence of a from i on and b from j on. The
    // extra row and column stay 0 for the empty tails, so the cell reads at i + 1 and j + 1 need
    // no bounds checks.
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> L(n + 1, std::vector<int>(m + 1, 0));
    // Filling runs from the ends because each cell needs its lower and right neighbours. Testing
    // before the decrement lets the unsigned index reach 0 without wrapping inside the body.
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            L[i][j] = a[i] == b[j] ? L[i + 1][j + 1] + 1 : std::max(L[i + 1][j], L[i][j + 1]);
    std::vector<LCS::Pair<T>> out;
    std::size_t i = 0, j = 0;
    // Ties go to the deletion because of the >=. For "xy" and "yx", L[1][0] and L[0][1] are both
    // 1, so x is deleted first, y then matches, and the remaining x is inserted: -x=y+x. Using >
    // here would give +y=x-y instead.
    while (i < n && j < m) {
        // An equal pair takes its element from a, which matters when equal elements can still be
        // told apart.
        if (a[i] == b[j]) out.push_back({a[i++], DiffOperation::equal}), ++j;
        else if (L[i + 1][j] >= L[i][j + 1]) out.push_back({a[i++], DiffOperation::delete_});
        else out.push_back({b[j++], DiffOperation::insert});
    }
    while (i < n) out.push_back({a[i++], DiffOperation::delete_});
    while (j < m) out.push_back({b[j++], DiffOperation::insert});
    return out;
}

// Writes each pair as a sign and its element, so an expected script can be read as a short string
// such as "=a-b=c".
std::string show(const std::vector<LCS::Pair<char>>& d) {
    std::string s;
    for (const auto& p : d) {
        s += p.operation == DiffOperation::equal ? '=' : p.operation == DiffOperation::insert ? '+' : '-';
        s += p.element;
    }
    return s;
}

std::vector<char> chars(const std::string& s) { return {s.begin(), s.end()}; }

// The rows fix the choice among equally short scripts. In "abcd" against "axyd" the deletions b
// and c come before the insertions x and y, and in "y" against "yy" the match is the first y,
// leaving the second as an insertion.
TEST(LCS, SmallCases) {
    struct Case { const char* a; const char* b; const char* diff; };
    for (const Case c : {
             Case{"", "", ""},
             Case{"", "ab", "+a+b"},
             Case{"ab", "", "-a-b"},
             Case{"xy", "yx", "-x=y+x"},
             Case{"abc", "ac", "=a-b=c"},
             Case{"abc", "axc", "=a-b+x=c"},        // a replacement: its deletion first
             Case{"y", "yy", "=y+y"},              // the earlier copy matches
             Case{"xyx", "yxy", "-x=y=x+y"},
             Case{"abcd", "axyd", "=a-b-c+x+y=d"},
         }) {
        EXPECT_EQ(show(LCS::diff(chars(c.a), chars(c.b))), c.diff) << c.a << " / " << c.b;
    }
}

// Equality looks at the key alone, so the side shows which input an element was copied from. Key 2
// occurs in both, and its pair must carry 'o' from the old text.
TEST(LCS, EqualPairsHoldTheOldElement) {
    struct Tagged {
        int key;
        char side;
        bool operator==(const Tagged& o) const { return key == o.key; }
    };
    const auto d = LCS::diff(std::vector<Tagged>{{1, 'o'}, {2, 'o'}}, std::vector<Tagged>{{2, 'n'}, {3, 'n'}});
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].operation, DiffOperation::delete_);
    EXPECT_EQ(d[1].operation, DiffOperation::equal);
    EXPECT_EQ(d[1].element.side, 'o');
    EXPECT_EQ(d[2].operation, DiffOperation::insert);
    EXPECT_EQ(d[2].element.side, 'n');
}

TEST(LCS, SameResultAsTheFullTable) {
    // Random texts over small alphabets (many ties and repeats), and long texts with a few
    // scattered edits, where only a narrow band of the table is computed.
    std::mt19937 rng(20240611);
    // Reducing the raw generator output with % avoids the library distributions, whose results may
    // differ between standard libraries, while the sequence of mt19937 for a given seed is fixed.
    auto randomText = [&](std::size_t length, char letters) {
        std::vector<char> s(length);
        for (auto& c : s) c = static_cast<char>('a' + rng() % static_cast<unsigned>(letters));
        return s;
    };
    // Lengths run from 0 to 23, so empty inputs occur, and the alphabet cycles from one to four
    // letters. With a single letter everything matches, which puts the weight on tie handling.
    for (int round = 0; round < 4000; ++round) {
        const auto a = randomText(rng() % 24, static_cast<char>(1 + round % 4));
        const auto b = randomText(rng() % 24, static_cast<char>(1 + round % 4));
        ASSERT_EQ(LCS::diff(a, b), fullTableDiff(a, b)) << std::string(a.begin(), a.end()) << " / "
                                                       << std::string(b.begin(), b.end());
    }
    for (int round = 0; round < 200; ++round) {
        const auto a = randomText(300 + rng() % 100, static_cast<char>(2 + round % 20));
        auto b = a;
        for (int edit = 0, edits = static_cast<int>(rng() % 8); edit < edits; ++edit) {
            // The position may equal the size, which is valid for an insertion at the end. Erasing
            // and replacing need an existing element, so in that case they are skipped.
            const std::size_t at = rng() % (b.size() + 1);
            switch (rng() % 3) {
                // Inserted letters are upper case and cannot match anything in a, while
                // replacements are drawn from a to c and may create new matches.
                case 0: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), 'A' + static_cast<char>(rng() % 3)); break;
                case 1: if (at < b.size()) b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
                default: if (at < b.size()) b[at] = 'a' + static_cast<char>(rng() % 3); break;
            }
        }
        ASSERT_EQ(LCS::diff(a, b), fullTableDiff(a, b)) << "round " << round;
    }
}

// The numbered walks as pairs, to set beside the full table.
std::vector<LCS::Pair<int>> pairs(const std::vector<LCS::detail::Edit>& edits, const std::vector<int>& a,
                                  const std::vector<int>& b) {
    std::vector<LCS::Pair<int>> out;
    // An edit holds an index instead of an element: into b for an insertion, into a for a deletion
    // or an equal pair.
    for (const auto& e : edits) out.push_back({e.operation == DiffOperation::insert ? b[e.index] : a[e.index], e.operation});
    return out;
}

TEST(LCS, NumberedWalksGiveTheFullTablesResult) {
    // Both ways of the numbered walk, and the choice between them, over short texts full of
    // repeats, long ones with a few edits, and long ones sharing only some repeated elements.
    std::mt19937 rng(20240612);
    auto randomText = [&](std::size_t length, int numbers, int from) {
        std::vector<int> s(length);
        for (auto& v : s) v = from + static_cast<int>(rng() % static_cast<unsigned>(numbers));
        return s;
    };
    // A failed ASSERT leaves just this lambda, so later rounds still run. The trace set by the
    // callers names the round, as the reported line is the same for all of them.
    auto check = [](const std::vector<int>& a, const std::vector<int>& b) {
        const auto expected = fullTableDiff(a, b);
        ASSERT_EQ(pairs(LCS::detail::thresholdEdits(a, b), a, b), expected);
        ASSERT_EQ(pairs(LCS::detail::edits(a, b), a, b), expected);
    };
    for (int round = 0; round < 4000; ++round) {
        const int numbers = 1 + round % 5;
        SCOPED_TRACE(round);
        check(randomText(rng() % 24, numbers, 0), randomText(rng() % 24, numbers, 0));
    }
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        // a uses between 2 and 41 different numbers, while edits bring in values from 0 to 49, so
        // some new elements match elsewhere in a and others match nothing.
        const auto a = randomText(300 + rng() % 100, 2 + round % 40, 0);
        auto b = a;
        for (int edit = 0, edits = static_cast<int>(rng() % 40); edit < edits; ++edit) {
            const std::size_t at = rng() % (b.size() + 1);
            switch (rng() % 3) {
                case 0: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<int>(rng() % 50)); break;
                case 1: if (at < b.size()) b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
                default: if (at < b.size()) b[at] = static_cast<int>(rng() % 50); break;
            }
        }
        check(a, b);
    }
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Mostly numbers of their own on each side, a few shared ones among them.
        auto a = randomText(200 + rng() % 200, 1000, 0), b = randomText(200 + rng() % 200, 1000, 1000);
        // The ranges 0 to 999 and 1000 to 1999 do not overlap, so matches come from the values 0
        // to 3 planted here on both sides. Round 0 plants none, and later rounds plant more,
        // repeats included.
        for (int shared = 0; shared < round; ++shared) {
            const int v = static_cast<int>(rng() % 4);
            a[rng() % a.size()] = v;
            b[rng() % b.size()] = v;
        }
        check(a, b);
    }
}

}  // namespace
}  // namespace quillaro
