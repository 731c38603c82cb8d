/*
 * Tests how VoiceAligner follows a speaker through a script by matching recently heard words
 * against script tokens. observe() scores candidate tokens around the cursor, takes off a penalty
 * for distance and moves the cursor only when the best total reaches the accept score; seek() and
 * reset() place the cursor directly. The first tests use small scripts with scores worked out by
 * hand. The last two compare the aligner with plain reimplementations on random input, first for
 * word similarity alone and then for the complete scoring, including fitEverywhere().
 */
#include "quillaro/core/VoiceAligner.h"

#include "quillaro/core/Text.h"
#include "quillaro/core/WordNormaliser.h"

#include <random>

#include <gtest/gtest.h>

using namespace quillaro;

namespace {

// The expected figures below rest on these values: fuzzy floor 0.72, recency decay 0.82, and
// penalties of 0.015 per token back and 0.004 per token skipped ahead. Changing one means working
// the hand-computed scores out again.
const AlignerConfig running{8, 8, 45, 0.5, 0.72, 0.82, 0.015, 0.004};
const std::string pangram = "the quick brown fox jumps over the lazy dog";

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    // The extra space flushes the last word, and the emptiness check keeps runs of spaces from
    // producing empty words. Only ' ' separates, so tabs and line breaks would stay inside a word.
    for (char c : text + " ") {
        if (c == ' ') {
            if (!current.empty()) out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return out;
}

}  // namespace

TEST(VoiceAligner, WorkedCases) {
    struct Case {
        const char* name;
        int cursor;
        std::string heard;
        std::optional<int> token;
        double confidence;
    };
    // Weights run backwards from the newest word: 1, 0.82, 0.6724. For "quick brown box", box
    // against fox has similarity 2/3, below 0.72, so it counts 0 while its weight stays in the
    // divisor. Token 3 is four steps from cursor -1 and the first step is free, so the penalty is
    // 3 × 0.004 = 0.012. For "jump over", jump against jumps gives 1 − 1/5 = 0.8.
    const Case cases[] = {
        {"exact words two ahead", 1, "brown fox", 3, 1.0 - 0.004},
        {"a word below the fuzzy floor", -1, "quick brown box", 3, (0 + 0.82 + 0.6724) / (1 + 0.82 + 0.6724) - 0.012},
        {"a word above the fuzzy floor", 3, "jump over", 5, (1 + 0.82 * 0.8) / 1.82 - 0.004},
        {"the next word costs nothing", 4, "over", 5, 1.0},
        {"staying costs nothing", 5, "jumps over", 5, 1.0},
        {"re-reading pays per token back", 8, "quick brown fox jumps", 4, 1.0 - 0.06},
    };
    for (const auto& c : cases) {
        // Each case gets its own aligner because an accepted match moves the cursor, and the next
        // penalty is measured from there.
        VoiceAligner aligner(Script(pangram), running);
        aligner.seek(c.cursor);
        const auto result = aligner.observe(words(c.heard));
        ASSERT_EQ(result.has_value(), c.token.has_value()) << c.name;
        if (!result) continue;
        EXPECT_EQ(result->tokenIndex, *c.token) << c.name;
        EXPECT_NEAR(result->confidence, c.confidence, 1e-12) << c.name;
        EXPECT_EQ(aligner.cursor(), *c.token) << c.name;
    }
    // The Part's rounded figures.
    VoiceAligner box(Script(pangram), running);
    EXPECT_NEAR(box.observe(words("quick brown box"))->confidence, 0.5868, 5e-5);
    VoiceAligner jump(Script(pangram), running);
    jump.seek(3);
    EXPECT_NEAR(jump.observe(words("jump over"))->confidence, 0.9059, 5e-5);
}

TEST(VoiceAligner, NothingToAlign) {
    VoiceAligner aligner(Script(pangram), running);
    aligner.seek(2);
    EXPECT_EQ(aligner.observe({}), std::nullopt);
    // These words are not empty, but they normalise to no tokens, which has to end the same way as
    // hearing nothing.
    EXPECT_EQ(aligner.observe({"\u2014", "...", "#"}), std::nullopt);
    EXPECT_EQ(aligner.observe(words("completely unrelated speech")), std::nullopt);
    EXPECT_EQ(aligner.cursor(), 2);

    VoiceAligner empty(Script("# Only a heading\n\u2014"), running);
    EXPECT_EQ(empty.observe(words("only a heading")), std::nullopt);
    // A script without tokens has no position but the one before its start, so any seek ends at
    // -1.
    empty.seek(5);
    EXPECT_EQ(empty.cursor(), -1);
}

TEST(VoiceAligner, SeekClampsAndResetReturnsToTheStart) {
    VoiceAligner aligner(Script(pangram), running);
    aligner.seek(-7);
    EXPECT_EQ(aligner.cursor(), -1);
    aligner.seek(100);
    // The nine words have indices 0 to 8, and -1 stands for the place before the first of them.
    EXPECT_EQ(aligner.cursor(), 8);
    aligner.reset();
    EXPECT_EQ(aligner.cursor(), -1);
}

TEST(VoiceAligner, AcceptsATotalEqualToTheAcceptScore) {
    AlignerConfig strict = running;
    strict.acceptScore = 1.0;
    VoiceAligner exact(Script(pangram), strict);
    exact.seek(1);
    // Brown is the token right after the cursor, so it costs nothing and the total is exactly 1.0;
    // a strict comparison with the accept score would refuse it.
    EXPECT_EQ(exact.observe(words("quick brown")), (Alignment{2, 1.0}));
    EXPECT_EQ(exact.observe(words("jumps")), std::nullopt);  // 1 − 0.004 falls just short
    EXPECT_EQ(exact.cursor(), 2);
}

TEST(VoiceAligner, EqualTotalsGoToTheLowerIndex) {
    AlignerConfig free = running;
    // Without a forward penalty, "one two" scores 1.0 at tokens 1, 3 and 5 alike. With one, token
    // 1 would win for being nearest and the tie rule would go untested.
    free.forwardPenalty = 0;
    VoiceAligner aligner(Script("one two one two one two"), free);
    EXPECT_EQ(aligner.observe(words("one two"))->tokenIndex, 1);
}

TEST(VoiceAligner, TailAndWindowLimits) {
    // Only the newest tailLength tokens count: older mismatches do not lower the score.
    VoiceAligner aligner(Script(pangram), running);
    aligner.seek(1);
    const auto result = aligner.observe(words("x y z w v u t s r brown fox"));
    ASSERT_TRUE(result);
    // Candidate 3 has only four script tokens to pair: fox and brown match, while r and s meet
    // quick and the. That gives 1.82 / 3.0438 ≈ 0.598, less 0.004, which still passes the accept
    // score of 0.5.
    EXPECT_EQ(result->tokenIndex, 3);

    // A candidate at index 2 with a tail of 8 is scored on 3 pairs.
    AlignerConfig noPenalty = running;
    noPenalty.forwardPenalty = 0;
    noPenalty.acceptScore = 0;
    VoiceAligner early(Script("a b c zzz"), noPenalty);
    // The divisor holds only the weights of pairs that exist. Candidate 2 has three pairs and one
    // match, giving 1/2.4924 ≈ 0.401. Candidate 3 has four, where only b meets b at weight 0.6724,
    // giving about 0.221. Dividing by the weights of the full tail would lower the early
    // candidates unfairly.
    const auto mean = early.observe(words("q q q q q b q c"));
    ASSERT_TRUE(mean);
    // Candidate 2 (c): pairs c=c (1), b≠q (0), a≠q (0) → 1/2.4924; candidate 3 scores 0.
    EXPECT_EQ(mean->tokenIndex, 2);
    EXPECT_NEAR(mean->confidence, 1 / (1 + 0.82 + 0.6724), 1e-12);

    // Tokens beyond the look-ahead are never candidates.
    AlignerConfig shortSight = running;
    // From cursor -1 the last candidate is -1 + 3 = 2. Lazy and dog, at 7 and 8, are out of reach,
    // while brown, at 2, is just inside.
    shortSight.lookAhead = 3;
    VoiceAligner near(Script(pangram), shortSight);
    EXPECT_EQ(near.observe(words("lazy dog")), std::nullopt);
    EXPECT_EQ(near.observe(words("quick brown"))->tokenIndex, 2);
}

TEST(VoiceAligner, NormalisesHeardWordsLikeTheScript) {
    VoiceAligner aligner(Script("In 2024 we\u2019re ready, don't worry."), running);
    // The script becomes in, twenty, twenty, four, we, are, ready, do, not, worry, so the eight
    // heard tokens end on index 8. That is nine steps from -1, of which eight are charged.
    const auto result = aligner.observe(words("twenty twenty four we are ready do not"));
    ASSERT_TRUE(result);
    EXPECT_EQ(aligner.script().tokens()[static_cast<std::size_t>(result->tokenIndex)].text, "not");
    EXPECT_NEAR(result->confidence, 1.0 - 0.004 * 8, 1e-12);  // token 8, from before token 0
}

TEST(VoiceAligner, FuzzyMatchCountsCharactersNotBytes) {
    // "caf\u00e9s" against heard "cafes": equal after folding. "na\u00efves" against "naive": one
    // deletion over 6 characters, similarity 5/6 ≥ 0.72.
    VoiceAligner aligner(Script("caf\u00e9s x n\u00e4ives"), running);
    EXPECT_NEAR(aligner.observe({"cafes"})->confidence, 1.0, 1e-12);
    const auto fuzzy = aligner.observe({"naive"});
    ASSERT_TRUE(fuzzy);
    EXPECT_EQ(fuzzy->tokenIndex, 2);
    EXPECT_NEAR(fuzzy->confidence, 1 - 1.0 / 6 - 0.004, 1e-12);
    // Characters beyond the Basic Multilingual Plane weigh one each.
    VoiceAligner wide(Script("\U0001D400bcde"), running);  // mathematical bold A is a letter
    // One of five characters differs, so the similarity is 1 − 1/5. The match is on the first
    // token, one step from the start, and pays no penalty.
    const auto one = wide.observe({"\U0001D400bcdx"});
    ASSERT_TRUE(one);
    EXPECT_NEAR(one->confidence, 0.8, 1e-12);
}

TEST(VoiceAligner, SimilarityMatchesTheFullEditDistance) {
    // The aligner skips hopeless distances; its match values must equal the plain formula.
    auto levenshtein = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        // Two rows are enough, since each cell needs only the row above and the cell to its left.
        // After the swap the finished row is in previous, which is why the result is read from
        // there.
        std::vector<int> previous(b.size() + 1), current(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = static_cast<int>(j);
        for (std::size_t i = 1; i <= a.size(); ++i) {
            current[0] = static_cast<int>(i);
            for (std::size_t j = 1; j <= b.size(); ++j)
                current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            std::swap(previous, current);
        }
        return previous[b.size()];
    };
    // Characters the normaliser keeps as they are, one of them longer than 7 bytes.
    const std::vector<std::string> alphabet = {"a", "b", "c", "\u00df", "\u0915\u093E", "\u0915\u093E\u093E"};
    std::mt19937 rng(3);
    AlignerConfig config = running;
    config.acceptScore = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> a, b;
        std::string sa, sb;
        const int la = 1 + static_cast<int>(rng() % 12), lb = 1 + static_cast<int>(rng() % 12);
        // Odd rounds draw only from "a" and "b", which gives many repeated letters and so many
        // equally good ways to line the words up.
        for (int i = 0; i < la; ++i) a.push_back(alphabet[rng() % (round % 2 ? 2 : alphabet.size())]);
        b = a;
        // b starts as a copy of a, cut or padded to its own length and then changed in at most
        // three places. Independent random words would seldom come near the fuzzy floor.
        b.resize(static_cast<std::size_t>(lb), "a");
        for (int edits = static_cast<int>(rng() % 4); edits > 0; --edits)
            b[rng() % b.size()] = alphabet[rng() % alphabet.size()];
        for (const auto& c : a) sa += c;
        for (const auto& c : b) sb += c;
        VoiceAligner aligner(Script(sb), config);
        // The character lists a and b describe what is compared only if normalising leaves the
        // word as it is, so that is checked first.
        ASSERT_EQ(aligner.script().tokens().at(0).text, sb);
        const auto result = aligner.observe({sa});
        ASSERT_TRUE(result);
        const double longest = static_cast<double>(std::max(a.size(), b.size()));
        const double similarity = sa == sb ? 1 : 1 - levenshtein(a, b) / longest;
        const double expected = similarity >= config.fuzzyFloor ? similarity : 0;
        // With one script token, one heard token and no penalty, the confidence is the bare
        // similarity. It is compared exactly, so the aligner has to compute 1 − distance / longest
        // in a way that rounds to the same double.
        ASSERT_EQ(result->confidence, expected) << sa << " / " << sb;
    }
}

TEST(VoiceAligner, AgreesWithAPlainReadingOfTheRules) {
    // A direct implementation of the scoring rules, without any of the aligner's shortcuts.
    auto similarity = [](const std::string& a, const std::string& b, double floor) {
        if (text::canonicallyEqual(a, b)) return 1.0;
        const auto ca = text::characters(a), cb = text::characters(b);
        std::vector<int> previous(cb.size() + 1), current(cb.size() + 1);
        for (std::size_t j = 0; j <= cb.size(); ++j) previous[j] = static_cast<int>(j);
        for (std::size_t i = 1; i <= ca.size(); ++i) {
            current[0] = static_cast<int>(i);
            for (std::size_t j = 1; j <= cb.size(); ++j)
                current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                       previous[j - 1] + (text::canonicallyEqual(ca[i - 1], cb[j - 1]) ? 0 : 1)});
            std::swap(previous, current);
        }
        const double s = 1 - previous[cb.size()] / static_cast<double>(std::max(ca.size(), cb.size()));
        return s >= floor ? s : 0.0;
    };
    auto tailOf = [](const std::vector<std::string>& heard, const AlignerConfig& c) {
        std::vector<std::string> tail;
        for (const auto& w : heard)
            for (auto& t : matchTokens(w)) tail.push_back(t);
        // The cut comes after words are expanded into tokens, so "2024" takes up three places of
        // the tail. The size check keeps the iterator from going before the beginning.
        if (tail.size() > static_cast<std::size_t>(c.tailLength)) tail.erase(tail.begin(), tail.end() - c.tailLength);
        return tail;
    };
    auto rawScore = [&](const Script& script, const std::vector<std::string>& tail, int cand, const AlignerConfig& c) {
        double weighted = 0, total = 0, w = 1;
        // k counts back from the newest heard token and from the candidate together, and stops at
        // whichever runs out first. The tail must not be empty and cand not negative, or the
        // division would be 0/0.
        for (int k = 0; k < static_cast<int>(tail.size()) && cand - k >= 0; ++k, w *= c.recencyDecay) {
            weighted += w * similarity(tail[tail.size() - 1 - static_cast<std::size_t>(k)],
                                       script.tokens()[static_cast<std::size_t>(cand - k)].text, c.fuzzyFloor);
            total += w;
        }
        return weighted / total;
    };
    auto reference = [&](const Script& script, int cursor, const std::vector<std::string>& heard,
                         const AlignerConfig& c) -> std::optional<Alignment> {
        const auto tail = tailOf(heard, c);
        const int n = static_cast<int>(script.tokens().size());
        if (tail.empty() || n == 0) return std::nullopt;
        std::optional<Alignment> best;
        for (int cand = std::max(cursor - c.lookBehind, 0); cand <= std::min(cursor + c.lookAhead, n - 1); ++cand) {
            const int d = cand - cursor;
            // Going back is charged for each token, so d = -3 costs 3 × 0.015. Going forward is
            // free for the first step, so d of 0 or 1 costs nothing and d = 4 costs 3 × 0.004.
            const double penalty = d < 0 ? c.backwardPenalty * -d : c.forwardPenalty * std::max(d - 1, 0);
            const double score = rawScore(script, tail, cand, c) - penalty;
            // The strict comparison, with candidates visited in rising order, keeps the lower
            // index when totals are equal.
            if (!best || score > best->confidence) best = Alignment{cand, score};
        }
        if (!best || best->confidence < c.acceptScore) return std::nullopt;
        return best;
    };

    const std::vector<std::string> vocabulary = {"river", "rivers", "driver", "town", "towns", "the", "then", "them",
                                                 "old", "gold", "reaches", "reach", "teleprompter", "telephone",
                                                 "don't", "2024", "caf\u00e9", "cafe", "na\u00efve", "naive"};
    std::mt19937 rng(11);
    int matched = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (int i = 0; i < 60; ++i) text += vocabulary[rng() % vocabulary.size()] + " ";
        const Script script(text);
        AlignerConfig config = running;
        config.acceptScore = (round % 3) * 0.3;
        VoiceAligner aligner(script, config);
        const int cursor = static_cast<int>(rng() % 70) - 2;
        std::vector<std::string> heard;
        for (int i = static_cast<int>(rng() % 13); i > 0; --i) heard.push_back(vocabulary[rng() % vocabulary.size()]);
        aligner.seek(cursor);
        // The random cursor runs from -2 to 67 and may lie outside the script, so the reference
        // starts from the clamped position that the aligner reports.
        const int start = aligner.cursor();
        const auto expected = reference(script, start, heard, config);
        // The whole script's fit is the same score, unpenalised, at every token; one that cannot
        // reach the floor shows 0.
        const double floor = (round % 4) * 0.25;
        // This runs before observe(), whose result is compared with a reference that starts from
        // the old cursor, so fitEverywhere() must not move it.
        const auto fit = aligner.fitEverywhere(heard, floor);
        const auto tail = tailOf(heard, config);
        ASSERT_EQ(fit.tailTokens, static_cast<int>(tail.size())) << round;
        ASSERT_EQ(fit.scores.size(), tail.empty() ? 0u : script.tokens().size()) << round;
        for (std::size_t t = 0; t < fit.scores.size(); ++t) {
            const double s = rawScore(script, tail, static_cast<int>(t), config);
            // Scores within 1e-9 of the floor are left unchecked, because rounding could put the
            // two computations on different sides of it.
            if (s > floor + 1e-9) {
                EXPECT_DOUBLE_EQ(fit.scores[t], s) << round << " token " << t;
            } else if (s < floor - 1e-9) {
                EXPECT_EQ(fit.scores[t], 0.0) << round << " token " << t;
            }
        }
        const auto actual = aligner.observe(heard);
        ASSERT_EQ(actual.has_value(), expected.has_value()) << round;
        if (!actual) {
            EXPECT_EQ(aligner.cursor(), start);
            continue;
        }
        EXPECT_EQ(actual->tokenIndex, expected->tokenIndex) << round;
        EXPECT_DOUBLE_EQ(actual->confidence, expected->confidence) << round;
        ++matched;
    }
    EXPECT_GT(matched, 100);  // the rounds exercise accepted matches, not only refusals
}
