#include "quillaro/engine/UtteranceLabel.h"

#include <algorithm>
#include <limits>

#include "quillaro/core/WordNormaliser.h"

namespace quillaro::UtteranceLabel {
namespace {

bool isFiller(const std::string& entry) {
    return !entry.empty() && (entry.front() == '<' || entry.front() == '[');
}

// "the(2)" is the word "the".
std::string wordOf(const std::string& entry) {
    return entry.substr(0, entry.find('('));
}

}  // namespace

std::optional<std::vector<std::string>> of(const std::vector<std::string>& heard, const std::vector<std::string>& script,
                                           const std::function<bool(const std::string&)>& known) {
    // The heard words as tokens, one each, and where they stand among the heard entries.
    std::vector<std::string> tokens;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        if (isFiller(heard[i])) {
            continue;
        }
        auto t = matchTokens(wordOf(heard[i]));
        if (t.size() != 1) {
            return std::nullopt;
        }
        tokens.push_back(std::move(t.front()));
        at.push_back(i);
    }
    const std::size_t n = tokens.size();
    const std::size_t m = script.size();
    if (n < fewestWords || m == 0) {
        return std::nullopt;
    }
    // Edit distance of the heard words to the best run of the script, free where the run starts
    // and ends; cost[i][j]: the first i heard words against a run ending before script word j.
    std::vector<std::vector<std::size_t>> cost(n + 1, std::vector<std::size_t>(m + 1, 0));
    for (std::size_t i = 1; i <= n; ++i) {
        cost[i][0] = i;
        for (std::size_t j = 1; j <= m; ++j) {
            cost[i][j] = std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                                   cost[i - 1][j - 1] + (tokens[i - 1] == script[j - 1] ? 0 : 1)});
        }
    }
    std::size_t end = 0;
    for (std::size_t j = 1; j <= m; ++j) {
        if (cost[n][j] < cost[n][end]) {
            end = j;
        }
    }
    if (static_cast<double>(cost[n][end]) > allowedEdits * static_cast<double>(n)) {
        return std::nullopt;
    }
    // Back through the alignment, building the run's words from its end.
    std::vector<std::string> words;
    std::size_t i = n;
    std::size_t j = end;
    std::size_t entry = heard.size();
    const auto fillersAfter = [&](std::size_t index) {
        // The fillers heard after the heard word at `index` (or before the first one).
        while (entry > index) {
            --entry;
            if (isFiller(heard[entry])) {
                words.push_back(heard[entry]);
            }
        }
    };
    // Fillers stay right after the heard word they followed.
    while (i > 0) {
        if (j > 0 && cost[i][j] == cost[i - 1][j - 1] + (tokens[i - 1] == script[j - 1] ? 0 : 1)) {
            fillersAfter(at[i - 1] + 1);
            if (tokens[i - 1] == script[j - 1]) {
                words.push_back(heard[at[i - 1]]);
            } else if (known(script[j - 1])) {
                words.push_back(script[j - 1]);
            } else {
                return std::nullopt;
            }
            --i;
            --j;
            entry = at[i];
        } else if (j > 0 && cost[i][j] == cost[i][j - 1] + 1) {
            // A script word the recogniser missed.
            if (!known(script[j - 1])) {
                return std::nullopt;
            }
            words.push_back(script[j - 1]);
            --j;
        } else {
            // A word heard that the script does not have there.
            fillersAfter(at[i - 1] + 1);
            --i;
            entry = at[i];
        }
    }
    fillersAfter(0);
    std::reverse(words.begin(), words.end());
    return words;
}

}  // namespace quillaro::UtteranceLabel
