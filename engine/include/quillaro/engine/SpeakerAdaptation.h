#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillaro {

// One stretch of speech whose words are known: 16 kHz mono samples, and the words as the
// dictionary names their pronunciations ("the", "the(2)"), fillers such as "<sil>" included.
struct LabelledUtterance {
    std::vector<std::int16_t> sound;
    std::vector<std::string> words;
};

// Speaker adaptation of the acoustic model with Debian's sphinxtrain: the labelled speech is
// aligned to the model by `bw` (through the transform it was heard with, if any) and `mllr_solve`
// finds the one linear transform of the model's means that fits this voice and microphone best.
// PocketSphinx applies the result while it hears.
namespace SpeakerAdaptation {

// Where the sphinxtrain programs are installed.
inline const std::filesystem::path tools = "/usr/lib/sphinxtrain";

struct Request {
    // The model's acoustic folder (mdef, means, variances, sendump, noisedict, feat.params).
    std::filesystem::path acoustic;
    // A folder of the adaptation's own for its files; emptied and removed when done.
    std::filesystem::path work;
    std::vector<LabelledUtterance> utterances;
    // Every word the utterances use, with its phones.
    std::vector<std::pair<std::string, std::string>> dictionary;
    // The transform the speech was heard with.
    std::optional<std::filesystem::path> previous;
    // Where the new transform is written (replaced whole).
    std::filesystem::path output;
    // Turned true to end the work early, as the recogniser goes.
    const std::atomic<bool>* cancelled = nullptr;
};

// Throws quillaro::Error when a step fails or the work is cancelled; the output is then left as
// it was.
void solve(const Request& request);

// The model's mixture weights, which sphinxtrain reads, from the quantised ones PocketSphinx
// ships (its "sendump"). Throws quillaro::Error.
void writeMixtureWeights(const std::filesystem::path& sendump, const std::filesystem::path& output);

// A transform that changes nothing, for `streams` feature streams of `length` values each.
std::string identityTransform(int streams, int length);

}  // namespace SpeakerAdaptation
}  // namespace quillaro
