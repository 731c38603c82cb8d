#include "quillaro/engine/RecogniserConfig.h"

#include "quillaro/engine/SpeechModel.h"

namespace quillaro {

RecogniserConfig RecogniserConfig::of(SpeechModel model) {
    RecogniserConfig c;
    // Every model weighs the language model 7 times the sound (PocketSphinx's default is 6.5):
    // at 10, a word the voice did not quite say was forced onto the script's, and at 5 the sound
    // alone led the recogniser off it (bench/FollowAccuracyBench).
    switch (model) {
        case SpeechModel::lowLatency:
            // Only the script's words: the least work per buffer. With so few words the standard
            // beams cost little, and narrower ones lost a quarter more words.
            c.folderName = "en-us-script_narrow.psmodel";
            c.usesGeneralModel = false;
            c.scriptWeight = 1.0;
            c.beam = 1e-48;
            c.wordBeam = 7e-29;
            c.phoneBeam = 1e-48;
            c.languageWeight = 7;
            c.maxUtteranceSeconds = 6;
            break;
        case SpeechModel::balanced:
            // The script's model backed off to the 500 most frequent general words, so ad-libs
            // are not forced into script words; the decoder's standard beams. The general words
            // share a hundredth of the unigrams: enough for an ad-lib's words, too little to pull a
            // script word away. With 5,000 they took the script's from accented readers as they
            // did in accurate: balanced was near the reader 85 % of the time instead of 89 %, and
            // one reading ended short of its last sentence (bench/FollowAccuracyBench).
            c.folderName = "en-us-script_general.psmodel";
            c.usesGeneralModel = true;
            c.generalWords = 500;
            c.scriptWeight = 0.99;
            c.beam = 1e-48;
            c.wordBeam = 7e-29;
            c.phoneBeam = 1e-48;
            c.languageWeight = 7;
            c.maxUtteranceSeconds = 8;
            break;
        case SpeechModel::accurate:
            // Wider beams and only the 500 most frequent general words, the ones most ad-libs are
            // made of. With 10,000, and as much with 5,000, the general words took the script's from
            // accented readers (a Scottish or Welsh voice lost a tenth of its place, one reading all
            // of it), whatever their share, beams or language weight; with 1,000 still a third of
            // that, and with 200 a noisy ad-lib was heard as the sentence ahead. Beams of 1e-60
            // (words 1e-40) let one be heard so too (bench/FollowAccuracyBench).
            c.folderName = "en-us-wide_general.psmodel";
            c.usesGeneralModel = true;
            c.generalWords = 500;
            c.scriptWeight = 0.99;
            c.beam = 1e-54;
            c.wordBeam = 1e-34;
            c.phoneBeam = 1e-54;
            c.languageWeight = 7;
            c.maxUtteranceSeconds = 10;
            break;
    }
    return c;
}

std::vector<RecogniserConfig::File> RecogniserConfig::files() const {
    std::vector<File> files;
    for (const char* name : {"feat.params", "mdef", "means", "noisedict", "sendump", "transition_matrices", "variances"}) {
        files.push_back({std::string("acoustic/") + name, std::string("en-us/") + name});
    }
    files.push_back({"words.dict", "cmudict-en-us.dict"});
    if (usesGeneralModel) {
        files.push_back({"general.lm.bin", "en-us.lm.bin"});
    }
    return files;
}

}  // namespace quillaro
