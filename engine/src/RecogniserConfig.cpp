#include "quillaro/engine/RecogniserConfig.h"

#include "quillaro/engine/SpeechModel.h"

namespace quillaro {

RecogniserConfig RecogniserConfig::of(SpeechModel model) {
    RecogniserConfig c;
    switch (model) {
        case SpeechModel::lowLatency:
            // Only the script's words, narrow beams: the least work per buffer.
            c.folderName = "en-us-script_narrow.psmodel";
            c.usesGeneralModel = false;
            c.scriptWeight = 1.0;
            c.beam = 1e-30;
            c.wordBeam = 1e-20;
            c.phoneBeam = 1e-30;
            c.languageWeight = 10;
            c.maxUtteranceSeconds = 6;
            break;
        case SpeechModel::balanced:
            // The script's model backed off to the 5,000 most frequent general words, so ad-libs
            // are not forced into script words; the decoder's standard beams.
            c.folderName = "en-us-script_general.psmodel";
            c.usesGeneralModel = true;
            c.generalWords = 5000;
            c.scriptWeight = 0.97;
            c.beam = 1e-48;
            c.wordBeam = 7e-29;
            c.phoneBeam = 1e-48;
            c.languageWeight = 10;
            c.maxUtteranceSeconds = 8;
            break;
        case SpeechModel::accurate:
            // Wide beams and four times the general words.
            c.folderName = "en-us-wide_general.psmodel";
            c.usesGeneralModel = true;
            c.generalWords = 20000;
            c.scriptWeight = 0.95;
            c.beam = 1e-60;
            c.wordBeam = 1e-40;
            c.phoneBeam = 1e-60;
            c.languageWeight = 10;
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
