// The script's language model: the spoken words and a properly normalised trigram model.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "quillaro/engine/LanguageModel.h"

namespace quillaro {
namespace {

const std::set<std::string> dictionary{"good", "evening", "don't", "stop", "twenty", "four", "it's", "the",
                                       "end", "of", "intro", "we", "begin", "a"};
bool known(const std::string& w) {
    return dictionary.count(w) > 0;
}

TEST(LanguageModel, SentencesHoldTheSpokenWords) {
    const std::string text = "Good evening! Don’t stop at 24 — it's \"the end\".\n# Intro\nWe begin; xyzzy a";
    const auto s = LanguageModel::sentences(text, known);
    const std::vector<std::vector<std::string>> expected{
        {"good", "evening"}, {"don't", "stop", "twenty", "four", "it's", "the", "end"}, {"intro"}, {"we", "begin"}, {"a"}};
    EXPECT_EQ(s, expected);
    // Each starts at the first word it holds: not at a heading's mark, nor at a word left out.
    const std::vector<std::size_t> starts{0, text.find("Don"), text.find("Intro"), text.find("We"), text.size() - 1};
    EXPECT_EQ(LanguageModel::sentenceStarts(text, known), starts);
    EXPECT_TRUE(LanguageModel::sentences("  \n ... \n", known).empty());
    EXPECT_TRUE(LanguageModel::sentenceStarts("  \n ... \n", known).empty());
}

// Parses the ARPA text into log10 probabilities and back-off weights by n-gram.
struct Arpa {
    std::map<std::vector<std::string>, double> prob, backoff;
    std::map<int, int> declared;

    explicit Arpa(const std::string& text) {
        std::istringstream in(text);
        int order = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("ngram ", 0) == 0) {
                declared[std::stoi(line.substr(6))] = std::stoi(line.substr(line.find('=') + 1));
            } else if (line.size() > 8 && line[0] == '\\' && line.find("-grams:") != std::string::npos) {
                order = line[1] - '0';
            } else if (order > 0 && !line.empty() && line[0] != '\\') {
                std::istringstream f(line);
                double p = 0;
                f >> p;
                std::vector<std::string> g(static_cast<std::size_t>(order));
                for (auto& w : g) {
                    f >> w;
                }
                prob[g] = p;
                double b = 0;
                if (f >> b) {
                    backoff[g] = b;
                }
            }
        }
    }
    // p(w | h) with back-off, in linear terms.
    double p(std::vector<std::string> h, const std::string& w) const {
        double weight = 1;
        for (;;) {
            auto g = h;
            g.push_back(w);
            if (const auto it = prob.find(g); it != prob.end()) {
                return weight * std::pow(10.0, it->second);
            }
            if (const auto b = backoff.find(h); b != backoff.end()) {
                weight *= std::pow(10.0, b->second);
            }
            h.erase(h.begin());
        }
    }
};

TEST(LanguageModel, EveryHistorySumsToOneAndOffScriptWordsKeepTheirShare) {
    const std::vector<std::vector<std::string>> script{{"good", "evening"}, {"good", "night", "and", "good", "luck"}};
    const LanguageModel::Vocabulary general{{"the", 6.0}, {"and", 3.0}, {"luck", 1.0}};
    const Arpa arpa(LanguageModel::arpa(script, general, 0.9));
    EXPECT_EQ(arpa.declared.size(), 3u);

    std::set<std::string> vocabulary;
    for (const auto& [g, p] : arpa.prob) {
        if (g.size() == 1 && g[0] != "<s>") {
            vocabulary.insert(g[0]);
        }
    }
    const std::vector<std::vector<std::string>> histories{
        {}, {"<s>"}, {"good"}, {"<s>", "good"}, {"good", "night"}, {"night", "and"}, {"the"}, {"evening", "the"}};
    for (const auto& h : histories) {
        double sum = 0;
        for (const auto& w : vocabulary) {
            sum += arpa.p(h, w);
        }
        EXPECT_NEAR(sum, 1.0, 1e-3) << "history of " << h.size() << (h.empty() ? "" : " ending " + h.back());
    }
    // The script's own continuation dominates; a general word is still possible.
    EXPECT_GT(arpa.p({"<s>", "good"}, "evening"), 0.2);
    EXPECT_GT(arpa.p({"<s>", "good"}, "the"), 0.0);
    EXPECT_LT(arpa.p({"<s>", "good"}, "the"), 0.05);
}

TEST(LanguageModel, TheScriptsNextWordKeepsNineTenthsAfterAHistorySeenOnce) {
    // A reader reads on: the recogniser must expect the script's next word far more than a skip.
    const std::vector<std::vector<std::string>> script{{"when", "you", "pause", "the", "text", "waits"},
                                                       {"when", "you", "skip", "ahead", "it", "finds", "you"}};
    const Arpa arpa(LanguageModel::arpa(script, {{"the", 6.0}, {"ahead", 1.0}}, 0.99));
    EXPECT_NEAR(arpa.p({"pause", "the"}, "text"), 0.9, 1e-3);
    EXPECT_NEAR(arpa.p({"when", "you"}, "pause"), 0.45, 1e-3) << "two continuations share it";
    EXPECT_LT(arpa.p({"pause", "the"}, "ahead"), 0.01);
}

TEST(LanguageModel, AFavouredSentenceIsExpectedToGoOnWhileTheRestOfTheScriptStays) {
    // The same words lead into two sentences; the one the reader is about to read wins, and so
    // does its start over the other sentences'.
    const std::vector<std::vector<std::string>> script{{"thank", "you", "for", "joining", "us"},
                                                       {"the", "text", "waits"},
                                                       {"thank", "you", "for", "listening"}};
    const LanguageModel::Vocabulary general{{"the", 6.0}, {"and", 3.0}};
    const Arpa plain(LanguageModel::arpa(script, general, 0.99));
    const Arpa ahead(LanguageModel::arpa(script, general, 0.99, {1.0, 4.0, 4.0}));
    EXPECT_NEAR(plain.p({"you", "for"}, "listening"), plain.p({"you", "for"}, "joining"), 1e-6);
    EXPECT_GT(ahead.p({"you", "for"}, "listening"), 3 * ahead.p({"you", "for"}, "joining"));
    EXPECT_GT(ahead.p({"<s>"}, "the"), 1.3 * plain.p({"<s>"}, "the"));
    // A favoured word heard out of place is as likely as before.
    for (const auto& w : {"waits", "joining", "and"}) {
        EXPECT_NEAR(ahead.p({}, w), plain.p({}, w), 1e-9) << w;
    }
    // Going back is still heard, and the general words keep their share.
    EXPECT_GT(ahead.p({"you", "for"}, "joining"), 0.1);
    EXPECT_GT(ahead.p({"<s>"}, "and"), 0.0);
    const std::vector<std::string> vocabulary{"thank", "you",   "for",       "joining", "us",  "the",
                                              "text",  "waits", "listening", "and",     "</s>"};
    for (const auto& h : std::vector<std::vector<std::string>>{{"you", "for"}, {"<s>"}, {"text"}}) {
        double sum = 0;
        for (const auto& w : vocabulary) {
            sum += ahead.p(h, w);
        }
        EXPECT_NEAR(sum, 1.0, 1e-3) << h.back();
    }
}

TEST(LanguageModel, AnEmptyScriptGivesAModelOfTheFrameOrTheGeneralWords) {
    const Arpa frame(LanguageModel::arpa({}));
    EXPECT_EQ(frame.declared, (std::map<int, int>{{1, 2}}));
    const Arpa general(LanguageModel::arpa({}, {{"the", 1.0}, {"a", 1.0}}, 0.9));
    EXPECT_NEAR(general.p({}, "the") + general.p({}, "a") + general.p({}, "</s>"), 1.0, 1e-3);
    EXPECT_GT(general.p({}, "the"), 0.4);
}

}  // namespace
}  // namespace quillaro
