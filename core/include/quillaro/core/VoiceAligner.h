#pragma once

// Maps the words just heard onto the script's tokens near a cursor. The cursor starts at -1,
// before the first token, and moves only on an accepted observation, a seek or a reset.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quillaro/core/AlignerConfig.h"
#include "quillaro/core/Alignment.h"
#include "quillaro/core/Script.h"

namespace quillaro {

class VoiceAligner {
public:
    VoiceAligner(Script script, AlignerConfig config);

    const Script& script() const { return script_; }
    int cursor() const { return cursor_; }

    void reset() { cursor_ = -1; }
    // Clamped to -1 ... last token.
    void seek(int index);
    // The recently heard words, oldest first, as the recogniser spelled them. On a match the
    // cursor moves to the returned token.
    std::optional<Alignment> observe(const std::vector<std::string>& heard);

    // How well the heard tail fits when it ends on each token of the whole script, by the same
    // score an observation uses but without the cursor's window and penalties: for finding a
    // reader who is lost to the window. A token whose score cannot reach `floor` shows 0.
    struct Fit {
        int tailTokens = 0;          // heard tokens compared (at most tailLength)
        std::vector<double> scores;  // one per script token; empty for an empty tail
    };
    Fit fitEverywhere(const std::vector<std::string>& heard, double floor = 0) const;

private:
    // A token as a sequence of character keys: a character of up to 7 bytes is packed into its
    // key; a longer one gets an id with the top bit set, shared by equal characters.
    using Keys = std::vector<std::uint64_t>;

    struct Tail {
        std::vector<std::string> tokens;
        std::vector<int> ids;  // the script's id of the same token text, -1 when it has none
        std::vector<Keys> keys;
        std::vector<std::uint64_t> masks;
    };

    Tail recentTail(const std::vector<std::string>& heard) const;
    // The weighted match of the tail ending on the candidate; nothing once it cannot reach
    // `needed` any more.
    std::optional<double> score(const Tail& tail, int candidate, double needed) const;
    double similarity(const Tail& tail, std::size_t tailIndex, int token) const;
    Keys keysOf(std::string_view token) const;
    int distanceLimit(int longest) const;

    Script script_;
    AlignerConfig config_;
    int cursor_ = -1;

    std::vector<double> weights_;             // recencyDecay^k for each pair k
    std::vector<int> limits_;                 // distanceLimit of the shorter lengths
    std::vector<std::uint64_t> tokenKeys_;    // every script token's keys, one after another
    std::vector<std::size_t> tokenKeyStart_;  // where each token's keys start; one extra entry
    std::vector<std::uint64_t> tokenMasks_;   // the characters each token holds, hashed to 64 bits
    std::vector<int> tokenIds_;               // equal token texts share an id
    std::unordered_map<std::string, int> idOfText_;
    std::unordered_map<std::string, std::uint64_t> longCharacters_;
};

}  // namespace quillaro
