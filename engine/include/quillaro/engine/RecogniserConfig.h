#pragma once

#include <string>
#include <vector>

namespace quillaro {

enum class SpeechModel;

// One decoder configuration of the PocketSphinx recogniser: which model files it installs and
// how it searches. The three speech models trade delay for accuracy here.
struct RecogniserConfig {
    // The folder, inside the model folder, that holds this configuration's files.
    std::string folderName;
    // Whether the general US English language model is installed and mixed in; without it only
    // the followed script's words can be heard.
    bool usesGeneralModel = false;
    // How many of the general model's most frequent words are mixed in, as a unigram model.
    int generalWords = 0;
    // Interpolation weight of the script's model against the general one (1: script only).
    double scriptWeight = 1.0;
    // PocketSphinx search beams and language weight.
    double beam = 1e-48;
    double wordBeam = 7e-29;
    double phoneBeam = 1e-48;
    double languageWeight = 6.5;
    // Gaussians of each codebook scored per frame (the decoder's default is 4): with 6 a
    // reading's words were heard better, most of all under noise; 8 heard as well but let a
    // noisy ad-lib be heard as the favoured sentence ahead, and with 12 or 16 a British reading
    // lost its place for seconds (bench/FollowAccuracyBench).
    int topGaussians = 6;
    // An utterance is restarted after this long even without a pause, so partials stay short.
    double maxUtteranceSeconds = 8.0;
    // The pause that ends an utterance: a breath between two sentences (the decoder's own 0.5 s
    // ran most of a reading into utterances cut at their length limit, inside a word).
    double pauseSeconds = 0.3;

    static RecogniserConfig of(SpeechModel model);

    // The files of the folder, as paths relative to it, with their source in the packaged model.
    struct File {
        std::string path;
        std::string source;
    };
    std::vector<File> files() const;
};

}  // namespace quillaro
