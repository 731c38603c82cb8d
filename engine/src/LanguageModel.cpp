#include "quillaro/engine/LanguageModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "quillaro/core/WordNormaliser.h"

namespace quillaro::LanguageModel {
namespace {

// What each seen n-gram gives up for the words its history has not been seen with. The reader
// mostly reads on, so the script's own next word keeps nine tenths; the rest lets a skip or an
// ad-lib be heard. (Half, the usual choice for text, let the recogniser wander off the script.)
constexpr double discount = 0.1;

bool isSentenceEnd(char c) {
    return c == '.' || c == '!' || c == '?' || c == ':' || c == ';';
}

// Lower case with ASCII apostrophes, outer punctuation cut; empty when nothing is left.
std::string dictionaryForm(std::string_view word) {
    std::string s;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        // U+2019 RIGHT SINGLE QUOTATION MARK, the typographic apostrophe.
        if (c == 0xE2 && i + 2 < word.size() && static_cast<unsigned char>(word[i + 1]) == 0x80 &&
            static_cast<unsigned char>(word[i + 2]) == 0x99) {
            s.push_back('\'');
            i += 2;
        } else if (c < 0x80) {
            s.push_back(static_cast<char>(std::tolower(c)));
        } else {
            s.push_back(static_cast<char>(c));
        }
    }
    const auto inner = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && !inner(s[b])) {
        ++b;
    }
    while (e > b && !inner(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

using Gram = std::vector<std::string>;

std::string joined(const Gram& g) {
    std::string out;
    for (const auto& w : g) {
        if (!out.empty()) {
            out.push_back(' ');
        }
        out += w;
    }
    return out;
}

void line(std::string& out, double log10p, const Gram& g, std::optional<double> backoff) {
    char number[32];
    std::snprintf(number, sizeof number, "%.4f", log10p);
    out += number;
    out.push_back(' ');
    out += joined(g);
    if (backoff) {
        std::snprintf(number, sizeof number, "%.4f", *backoff);
        out.push_back(' ');
        out += number;
    }
    out.push_back('\n');
}

}  // namespace

namespace {

// Each written word of the text with its dictionary form, and whether a sentence ends after it
// (a line break ends one before the next word).
template <class F>
void forEachWord(std::string_view text, F&& f) {
    std::size_t i = 0;
    bool lineBreak = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lineBreak = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) {
            ++j;
        }
        const std::string_view word = text.substr(i, j - i);
        std::size_t k = word.size();
        while (k > 0 && (word[k - 1] == '"' || word[k - 1] == '\'' || word[k - 1] == ')')) {
            --k;
        }
        f(word, dictionaryForm(word), std::exchange(lineBreak, false), k > 0 && isSentenceEnd(word[k - 1]));
        i = j;
    }
}

// The sentences' words with the byte offset in the text of the first word each holds.
std::vector<std::pair<std::vector<std::string>, std::size_t>> split(std::string_view text, const Known& known) {
    std::vector<std::pair<std::vector<std::string>, std::size_t>> out;
    std::vector<std::string> current;
    std::size_t start = 0;
    const auto close = [&] {
        if (!current.empty()) {
            out.emplace_back(std::move(current), start);
            current.clear();
        }
    };
    forEachWord(text, [&](std::string_view word, const std::string& form, bool afterLineBreak, bool endsSentence) {
        if (afterLineBreak) {
            close();
        }
        if (!form.empty()) {
            if (current.empty()) {
                start = static_cast<std::size_t>(word.data() - text.data());
            }
            if (known(form)) {
                current.push_back(form);
            } else {
                for (const auto& token : matchTokens(word)) {
                    if (known(token)) {
                        current.push_back(token);
                    }
                }
            }
        }
        if (endsSentence) {
            close();
        }
    });
    close();
    return out;
}

}  // namespace

std::vector<std::vector<std::string>> sentences(std::string_view text, const Known& known) {
    std::vector<std::vector<std::string>> out;
    for (auto& [words, start] : split(text, known)) {
        out.push_back(std::move(words));
    }
    return out;
}

std::vector<std::size_t> sentenceStarts(std::string_view text, const Known& known) {
    std::vector<std::size_t> out;
    for (const auto& sentence : split(text, known)) {
        out.push_back(sentence.second);
    }
    return out;
}

std::vector<std::string> missingWords(std::string_view text, const Known& known) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    forEachWord(text, [&](std::string_view word, const std::string& form, bool, bool) {
        if (form.empty() || known(form) || seen.count(form) > 0) {
            return;
        }
        for (const auto& token : matchTokens(word)) {
            if (known(token)) {
                return;
            }
        }
        seen.insert(form);
        out.push_back(form);
    });
    return out;
}

std::string arpa(const std::vector<std::vector<std::string>>& sentences, const Vocabulary& general,
                 double scriptWeight, const std::vector<double>& sentenceWeights) {
    // Counts of each n-gram, n = 1...3, over the framed sentences. A sentence's weight counts for
    // its bigrams and trigrams only: the reader is expected to go on with it, while any of its
    // words heard out of place is as likely as before. (Weighting its unigrams too followed no
    // better and held the accurate model's partials back; bench/FollowAccuracyBench, SpeechBench.)
    std::map<Gram, double> counts[4];
    for (std::size_t k = 0; k < sentences.size(); ++k) {
        const auto& sentence = sentences[k];
        const double weight = k < sentenceWeights.size() ? std::max(sentenceWeights[k], 1.0) : 1.0;
        Gram s{"<s>"};
        s.insert(s.end(), sentence.begin(), sentence.end());
        s.push_back("</s>");
        for (std::size_t n = 1; n <= 3; ++n) {
            for (std::size_t i = 0; i + n <= s.size(); ++i) {
                counts[n][Gram(s.begin() + static_cast<std::ptrdiff_t>(i),
                               s.begin() + static_cast<std::ptrdiff_t>(i + n))] += n == 1 ? 1.0 : weight;
            }
        }
    }
    if (counts[1].empty()) {
        counts[1][{"<s>"}] = 1;
        counts[1][{"</s>"}] = 1;
    }

    // Unigrams: add-one over the script's words, mixed with the general words; <s> is never
    // predicted.
    double generalTotal = 0;
    for (const auto& [word, weight] : general) {
        generalTotal += weight;
    }
    // Without a script the general words take all but the sentence end's share.
    const double own = generalTotal <= 0 ? 1.0 : sentences.empty() ? 0.05 : scriptWeight;
    double total = 0;
    for (const auto& [g, c] : counts[1]) {
        if (g[0] != "<s>") {
            total += c + 1;
        }
    }
    std::map<Gram, double> prob;  // conditional probability of each listed n-gram
    for (const auto& [g, c] : counts[1]) {
        prob[g] = g[0] == "<s>" ? 0.0 : own * (c + 1) / total;
    }
    for (const auto& [word, weight] : general) {
        if (word == "<s>" || word == "</s>") {
            continue;
        }
        auto& p = prob[{word}];
        p += (1 - own) * weight / generalTotal;
        counts[1].try_emplace({word}, 0.0);
    }
    // Higher orders: absolute discounting; the lower order takes the freed mass.
    std::map<Gram, double> historyCount;
    std::map<Gram, std::set<std::string>> followers;
    for (std::size_t n = 2; n <= 3; ++n) {
        for (const auto& [g, c] : counts[n]) {
            const Gram h(g.begin(), g.end() - 1);
            historyCount[h] += c;
            followers[h].insert(g.back());
        }
    }
    std::map<Gram, double> backoff;
    // The lower order's probability of g's last word after g without its first word: a listed
    // n-gram, else the back-off weight of its history times the next lower order.
    const auto lowerProb = [&](const Gram& g) -> double {
        Gram lower(g.begin() + 1, g.end());
        double weight = 1;
        for (;;) {
            const auto it = prob.find(lower);
            if (it != prob.end()) {
                return weight * it->second;
            }
            const auto bo = backoff.find(Gram(lower.begin(), lower.end() - 1));
            weight *= bo != backoff.end() ? bo->second : 1.0;
            lower.erase(lower.begin());
        }
    };
    for (std::size_t n = 2; n <= 3; ++n) {
        for (const auto& [g, c] : counts[n]) {
            const Gram h(g.begin(), g.end() - 1);
            prob[g] = (c - discount) / historyCount[h];
        }
        // Back-off weights of the histories of this order.
        for (const auto& [h, words] : followers) {
            if (h.size() != n - 1) {
                continue;
            }
            const double freed = discount * static_cast<double>(words.size()) / historyCount[h];
            double lowerSeen = 0;
            for (const auto& w : words) {
                Gram g = h;
                g.push_back(w);
                lowerSeen += lowerProb(g);
            }
            backoff[h] = lowerSeen < 1 ? freed / (1 - lowerSeen) : 1.0;
        }
    }

    std::string out = "\\data\\\n";
    // Orders without n-grams are left out; the reader refuses empty ones.
    for (std::size_t n = 1; n <= 3 && !counts[n].empty(); ++n) {
        out += "ngram " + std::to_string(n) + "=" + std::to_string(counts[n].size()) + "\n";
    }
    for (std::size_t n = 1; n <= 3; ++n) {
        if (counts[n].empty()) {
            continue;
        }
        out += "\n\\" + std::to_string(n) + "-grams:\n";
        for (const auto& [g, c] : counts[n]) {
            const double p = prob[g];
            const double lp = p > 0 ? std::log10(p) : -99.0;
            std::optional<double> bo;
            if (n < 3 && !counts[n + 1].empty()) {
                const auto it = backoff.find(g);
                bo = std::log10(it != backoff.end() ? it->second : 1.0);
            }
            line(out, lp, g, bo);
        }
    }
    out += "\n\\end\\\n";
    return out;
}

}  // namespace quillaro::LanguageModel
