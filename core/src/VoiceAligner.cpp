/*
 * Follows a speaker through a script by matching the latest heard tokens against the script's
 * tokens near a cursor. The constructor prepares keys, ids and masks for the script once, and
 * recentTail builds the same for the heard words. For each candidate position, score walks back
 * through both sequences and weighs the similarities, giving up as soon as the candidate cannot
 * win. An accepted observe moves the cursor that the next one searches around, seek places it
 * directly, and fitEverywhere leaves it alone.
 */
#include "quillaro/core/VoiceAligner.h"

#include <algorithm>
#include <cstdlib>

#include "quillaro/core/Text.h"
#include "quillaro/core/WordNormaliser.h"

namespace quillaro {
namespace {

// Characters of up to 7 bytes are packed into the low 56 bits, which leaves the top bit free to
// mark numbered long characters, so the two kinds of key cannot collide.
constexpr std::uint64_t longCharacterBit = 1ull << 63;
constexpr std::uint64_t unknownLongCharacter = ~0ull;  // a heard character no script token has

// Adds the bits up in pairs, then in fours, then in bytes; the multiplication gathers the eight
// byte sums in the top byte.
int bitCount(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

// One bit per character present (hashed); the bits in which two tokens differ bound their edit
// distance from below, since one edit changes at most two of them.
std::uint64_t characterMask(const std::uint64_t* keys, std::size_t count) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < count; ++i) mask |= 1ull << ((keys[i] * 0x9E3779B97F4A7C15ull) >> 58);
    return mask;
}

std::uint64_t packed(std::string_view character) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < character.size(); ++i)
        key |= static_cast<std::uint64_t>(static_cast<unsigned char>(character[i])) << (8 * i);
    return key;
}

// Levenshtein distance of two key sequences when it is at most `limit`, otherwise limit + 1.
// Only cells within `limit` of the diagonal can stay at or below it, so only they are computed.
int boundedEditDistance(const std::uint64_t* a, int la, const std::uint64_t* b, int lb, int limit) {
    const int over = limit + 1;
    if (std::abs(la - lb) > limit) return over;
    constexpr int onStack = 64;
    int stackRows[2 * onStack];
    std::vector<int> heapRows;
    int* rows = stackRows;
    if (lb + 1 > onStack) {
        heapRows.resize(2 * static_cast<std::size_t>(lb + 1));
        rows = heapRows.data();
    }
    int* previous = rows;
    int* current = rows + lb + 1;
    // Turning an empty prefix into j characters takes j insertions. Values past the limit are all
    // stored as over, since their exact size does not matter.
    for (int j = 0; j <= lb; ++j) previous[j] = j <= limit ? j : over;
    for (int i = 1; i <= la; ++i) {
        const int lo = std::max(1, i - limit);
        const int hi = std::min(lb, i + limit);
        // Column 0 costs i deletions; when the band starts further right, its left neighbour must
        // read as out of reach.
        current[lo - 1] = lo == 1 && i <= limit ? i : over;
        int rowMinimum = current[lo - 1];
        for (int j = lo; j <= hi; ++j) {
            const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            const int cell = std::min({previous[j] + 1, current[j - 1] + 1, substitution, over});
            current[j] = cell;
            rowMinimum = std::min(rowMinimum, cell);
        }
        // The next row's band reaches one cell further right and reads this one from above.
        // Without the marker it would find a stale value, because the two rows are reused in turn.
        if (hi < lb) current[hi + 1] = over;
        // Every path to the final cell crosses this row and costs never fall, so the limit can no
        // longer be met.
        if (rowMinimum > limit) return over;
        std::swap(previous, current);
    }
    return std::min(previous[lb], over);
}

}  // namespace

VoiceAligner::VoiceAligner(Script script, AlignerConfig config)
    : script_(std::move(script)), config_(config) {
    // Weight k is the decay to the power k, with k = 0 for the newest token: a decay of 0.5 gives
    // 1, 0.5, 0.25. There are as many weights as the tail can have tokens, so score can index them
    // unchecked.
    double w = 1;
    for (int k = 0; k < std::max(config_.tailLength, 0); ++k) {
        weights_.push_back(w);
        w *= config_.recencyDecay;
    }
    // A table for the usual lengths; similarity computes the limit directly for anything above 64.
    for (int longest = 0; longest <= 64; ++longest) limits_.push_back(distanceLimit(longest));
    const auto& tokens = script_.tokens();
    tokenKeyStart_.reserve(tokens.size() + 1);
    tokenKeys_.reserve(tokens.size() * 6);
    for (const auto& t : tokens) {
        tokenKeyStart_.push_back(tokenKeys_.size());
        const auto b = text::characterBoundaries(t.text);
        for (std::size_t i = 0; i + 1 < b.size(); ++i) {
            const std::string_view c = std::string_view(t.text).substr(b[i], b[i + 1] - b[i]);
            if (c.size() <= 7) {
                tokenKeys_.push_back(packed(c));
            } else {
                // The next free number is the count before insertion. A character seen earlier
                // keeps its first key, so equal characters have equal keys.
                auto [it, added] = longCharacters_.try_emplace(std::string(c), longCharacterBit | longCharacters_.size());
                tokenKeys_.push_back(it->second);
            }
        }
    }
    // The closing entry gives the last token an end: token t owns the keys from its own start up
    // to the start of t + 1.
    tokenKeyStart_.push_back(tokenKeys_.size());
    tokenIds_.reserve(tokens.size());
    // Equal texts get the same id, numbered from 0 in order of first appearance.
    for (const auto& t : tokens)
        tokenIds_.push_back(idOfText_.try_emplace(t.text, static_cast<int>(idOfText_.size())).first->second);
    tokenMasks_.reserve(tokens.size());
    for (std::size_t t = 0; t < tokens.size(); ++t)
        tokenMasks_.push_back(characterMask(tokenKeys_.data() + tokenKeyStart_[t], tokenKeyStart_[t + 1] - tokenKeyStart_[t]));
}

void VoiceAligner::seek(int index) {
    // -1 stands for a position before the first token, and is also what an empty script gives.
    cursor_ = std::min(std::max(index, -1), static_cast<int>(script_.tokens().size()) - 1);
}

// Must build keys just as the constructor does, or equal characters would not match. It only looks
// long characters up, and one that the script lacks gets a key that no script character has.
VoiceAligner::Keys VoiceAligner::keysOf(std::string_view token) const {
    Keys keys;
    const auto b = text::characterBoundaries(token);
    keys.reserve(b.size() - 1);
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        const std::string_view c = token.substr(b[i], b[i + 1] - b[i]);
        if (c.size() <= 7) {
            keys.push_back(packed(c));
        } else {
            const auto it = longCharacters_.find(std::string(c));
            keys.push_back(it == longCharacters_.end() ? unknownLongCharacter : it->second);
        }
    }
    return keys;
}

VoiceAligner::Tail VoiceAligner::recentTail(const std::vector<std::string>& heard) const {
    const auto limit = static_cast<std::size_t>(std::max(config_.tailLength, 0));
    Tail tail;
    // Only the newest tokens count, so the words are normalised from the newest backwards
    // until enough tokens are in hand.
    std::vector<std::vector<std::string>> perWord;
    std::size_t count = 0;
    for (auto word = heard.rbegin(); word != heard.rend() && count < limit; ++word) {
        perWord.push_back(matchTokens(*word));
        count += perWord.back().size();
    }
    // perWord runs from newest to oldest, so it is read backwards to restore the spoken order; the
    // tokens inside a word are already in order.
    for (auto word = perWord.rbegin(); word != perWord.rend(); ++word)
        for (auto& t : *word) tail.tokens.push_back(std::move(t));
    // A word can yield several tokens and overshoot the limit: with a limit of 5, words of 3 and 4
    // tokens make 7, and the 2 oldest are dropped.
    if (tail.tokens.size() > limit)
        tail.tokens.erase(tail.tokens.begin(), tail.tokens.end() - static_cast<std::ptrdiff_t>(limit));
    tail.keys.reserve(tail.tokens.size());
    for (const auto& t : tail.tokens) {
        const auto id = idOfText_.find(t);
        // Script ids start at 0, so -1 cannot equal any of them.
        tail.ids.push_back(id == idOfText_.end() ? -1 : id->second);
        tail.keys.push_back(keysOf(t));
        tail.masks.push_back(characterMask(tail.keys.back().data(), tail.keys.back().size()));
    }
    return tail;
}

double VoiceAligner::similarity(const Tail& tail, std::size_t tailIndex, int token) const {
    // Tokens are in canonical composition, so canonical equality is equality of their texts,
    // which share an id.
    if (tail.ids[tailIndex] == tokenIds_[static_cast<std::size_t>(token)]) return 1;

    const auto& ka = tail.keys[tailIndex];
    const std::uint64_t* kb = tokenKeys_.data() + tokenKeyStart_[static_cast<std::size_t>(token)];
    const int la = static_cast<int>(ka.size());
    const int lb = static_cast<int>(tokenKeyStart_[static_cast<std::size_t>(token) + 1] -
                                    tokenKeyStart_[static_cast<std::size_t>(token)]);
    const int longest = std::max(la, lb);
    const int limit = longest < static_cast<int>(limits_.size()) ? limits_[static_cast<std::size_t>(longest)]
                                                                  : distanceLimit(longest);
    // The texts are known to differ here, so a limit below 1 leaves no acceptable distance. A
    // length gap above the limit needs more edits than allowed.
    if (la == 0 || lb == 0 || limit < 1 || std::abs(la - lb) > limit) return 0;
    const int differing = bitCount(tail.masks[tailIndex] ^ tokenMasks_[static_cast<std::size_t>(token)]);
    // The cheap test before the costly one: 5 differing bits need at least (5 + 1) / 2 = 3 edits.
    if ((differing + 1) / 2 > limit) return 0;
    const int d = boundedEditDistance(ka.data(), la, kb, lb, limit);
    if (d > limit) return 0;
    // One edit in a longest length of 5 gives 1 - 1 / 5 = 0.8.
    return std::max(0.0, 1.0 - d / static_cast<double>(longest));
}

// With a floor of 0.75 and a length of 8 the result is 2, since 1 - 2 / 8 is 0.75 and 1 - 3 / 8 is
// below it. A floor above 1 gives -1, so that nothing but an identical text counts.
int VoiceAligner::distanceLimit(int longest) const {
    // The largest distance whose similarity still reaches the floor, by the same arithmetic as
    // the similarity itself; a larger distance counts 0 whatever it is.
    int limit = -1;
    while (limit < longest && 1.0 - (limit + 1) / static_cast<double>(longest) >= config_.fuzzyFloor) ++limit;
    return limit;
}

// Lines the newest heard token up with the candidate and compares backwards, then divides by the
// weights used. Weights 1, 0.5, 0.25 with similarities 1, 0, 1 give 1.25 / 1.75, about 0.71. An
// empty result means the candidate cannot exceed needed, which differs from a real score of 0.
std::optional<double> VoiceAligner::score(const Tail& tail, int candidate, double needed) const {
    // Near the start of the script fewer tokens precede the candidate: candidate 1 allows two
    // pairs however long the tail is.
    const int pairs = std::min(static_cast<int>(tail.tokens.size()), candidate + 1);
    double total = 0;
    for (int k = 0; k < pairs; ++k) total += weights_[static_cast<std::size_t>(k)];
    // Without pairs or weight there is nothing to divide by.
    if (!(total > 0)) return 0.0;
    double weighted = 0, remaining = total;
    for (int k = 0; k < pairs; ++k) {
        const double w = weights_[static_cast<std::size_t>(k)];
        weighted += w * similarity(tail, tail.tokens.size() - 1 - static_cast<std::size_t>(k), candidate - k);
        remaining -= w;
        // Even if every pair still to come matched, the score would not reach `needed` (the
        // margin covers rounding): the candidate cannot win, so stop here.
        if ((weighted + remaining) / total + 1e-9 <= needed) return std::nullopt;
    }
    return weighted / total;
}

std::optional<Alignment> VoiceAligner::observe(const std::vector<std::string>& heard) {
    const Tail tail = recentTail(heard);
    if (tail.tokens.empty()) return std::nullopt;
    const int tokenCount = static_cast<int>(script_.tokens().size());
    if (tokenCount == 0) return std::nullopt;

    // Only a window around the cursor is searched, so a phrase repeated far away cannot pull the
    // position there.
    const int lower = std::max(cursor_ - config_.lookBehind, 0);
    const int upper = std::min(cursor_ + config_.lookAhead, tokenCount - 1);
    if (upper < lower) return std::nullopt;

    // Only a total above the best so far, and not below the accept score, can change the answer.
    std::optional<Alignment> best;
    for (int c = lower; c <= upper; ++c) {
        const int d = c - cursor_;
        // Staying put and moving to the next token cost nothing. A step of 3 costs twice the
        // forward penalty, and a step of -2 twice the backward one.
        const double penalty = d < 0 ? config_.backwardPenalty * -d : config_.forwardPenalty * std::max(d - 1, 0);
        const double floor = best ? std::max(best->confidence, config_.acceptScore) : config_.acceptScore;
        // score knows nothing of the penalty, so it is added to the floor it has to beat.
        const auto s = score(tail, c, floor + penalty);
        if (!s) continue;
        const double total = *s - penalty;
        // Strictly greater, so on a tie the earlier candidate stays.
        if (!best || total > best->confidence) best = Alignment{c, total};
    }
    // Checked again because the rounding margin in score can let through a total just short of the
    // accept score. A rejected observation leaves the cursor where it was.
    if (!best || best->confidence < config_.acceptScore) return std::nullopt;
    cursor_ = best->tokenIndex;
    return best;
}

// Scores every script token without a distance penalty. Candidates abandoned because they cannot
// exceed floor stay at 0, and an empty tail returns no scores at all instead of a list of zeros.
VoiceAligner::Fit VoiceAligner::fitEverywhere(const std::vector<std::string>& heard, double floor) const {
    const Tail tail = recentTail(heard);
    Fit fit;
    fit.tailTokens = static_cast<int>(tail.tokens.size());
    if (tail.tokens.empty()) return fit;
    const int tokenCount = static_cast<int>(script_.tokens().size());
    fit.scores.resize(static_cast<std::size_t>(tokenCount), 0.0);
    for (int c = 0; c < tokenCount; ++c) {
        if (const auto s = score(tail, c, floor)) fit.scores[static_cast<std::size_t>(c)] = *s;
    }
    return fit;
}

}  // namespace quillaro
