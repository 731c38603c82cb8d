/*
 * Compares two texts line by line and returns the context, removed and added lines in order,
 * numbered from 0. Each distinct line gets a number, the edit search runs on those numbers, and
 * its edits are turned back into lines through their indexes. A single removed line followed by a
 * single added one is shown as a word-by-word replacement. The line views point into the two input
 * texts, and the result holds its own strings.
 */
#include "quillaro/core/LineDiff.h"

#include <string>
#include <unordered_map>

namespace quillaro::LineDiff {

namespace {

// Empty text has no lines, but a final newline leaves an empty last line: "a\n" gives "a" and "".
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    if (text.empty()) return out;
    std::size_t start = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
        out.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

DiffLine plain(int id, LineChange change, std::string_view line) {
    return DiffLine{id, change, {DiffSegment{std::string(line), DiffOperation::equal}}};
}

// The removed and added lines of a one-for-one replacement, with their words marked.
void appendWordPair(std::vector<DiffLine>& out, int& id, std::string_view oldLine, std::string_view newLine) {
    const auto words = WordDiff::between(oldLine, newLine);
    DiffLine removed{id++, LineChange::removed, {}};
    DiffLine added{id++, LineChange::added, {}};
    for (const auto& w : words) {
        // Equal words go to both lines, deleted ones only to the removed line and inserted ones
        // only to the added line. Every word gets a space after it, so these lines end in one.
        if (w.operation != DiffOperation::insert) removed.segments.push_back({w.text + " ", w.operation});
        if (w.operation != DiffOperation::delete_) added.segments.push_back({w.text + " ", w.operation});
    }
    // A side that received no words shows its original line unmarked instead of having no
    // segments.
    if (removed.segments.empty()) removed.segments.push_back({std::string(oldLine), DiffOperation::equal});
    if (added.segments.empty()) added.segments.push_back({std::string(newLine), DiffOperation::equal});
    out.push_back(std::move(removed));
    out.push_back(std::move(added));
}

}  // namespace

std::vector<DiffLine> between(std::string_view oldText, std::string_view newText) {
    const auto a = lines(oldText);
    const auto b = lines(newText);
    // Lines compared as numbers: equal lines share one.
    std::unordered_map<std::string_view, int> numbers;
    numbers.reserve(a.size() + b.size());
    auto number = [&](std::string_view line) {
        // The size is read before the insertion, so new lines get 0, 1, 2 and so on, and a
        // repeated line keeps its first number. The edit search uses the numbers as array indexes,
        // so they must stay small and not negative.
        return numbers.try_emplace(line, static_cast<int>(numbers.size())).first->second;
    };
    std::vector<int> na, nb;
    na.reserve(a.size());
    nb.reserve(b.size());
    for (auto l : a) na.push_back(number(l));
    for (auto l : b) nb.push_back(number(l));
    const auto ops = LCS::detail::edits(na, nb);

    std::vector<DiffLine> out;
    out.reserve(ops.size());
    int id = 0;
    for (std::size_t k = 0; k < ops.size();) {
        const auto& op = ops[k];
        if (op.operation == DiffOperation::equal) {
            out.push_back(plain(id++, LineChange::context, a[op.index]));
            ++k;
        } else if (op.operation == DiffOperation::insert) {
            out.push_back(plain(id++, LineChange::added, b[op.index]));
            ++k;
        } else {
            std::size_t deletes = k;
            while (deletes < ops.size() && ops[deletes].operation == DiffOperation::delete_) ++deletes;
            std::size_t inserts = deletes;
            while (inserts < ops.size() && ops[inserts].operation == DiffOperation::insert) ++inserts;
            // The run from k to deletes is removals, the one from deletes to inserts additions.
            // Only one of each is paired.
            if (deletes - k == 1 && inserts - deletes == 1) {
                appendWordPair(out, id, a[op.index], b[ops[deletes].index]);
                k = inserts;
            } else {
                // Only the removals are written here; k then stands on the first insertion, which
                // the branch above handles. Two removals and one addition give three plain lines.
                for (; k < deletes; ++k) out.push_back(plain(id++, LineChange::removed, a[ops[k].index]));
            }
        }
    }
    return out;
}

DiffSummary summary(const std::vector<DiffLine>& lines) {
    DiffSummary s;
    for (const auto& line : lines) {
        // Blank lines are left out of the counts, even when they were added or removed.
        if (line.change == LineChange::context || line.isBlank()) continue;
        if (line.change == LineChange::added) ++s.added;
        else ++s.removed;
    }
    return s;
}

}  // namespace quillaro::LineDiff
