#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "quillaro/engine/RecogniserConfig.h"
#include "quillaro/engine/SpeakerAdapter.h"
#include "quillaro/engine/SpeechRecogniser.h"
#include "quillaro/engine/SpeechResampler.h"

struct ps_decoder_s;
struct ngram_model_s;
struct cmd_ln_s;

namespace quillaro {

// The streaming recogniser on PocketSphinx with the US English acoustic model and dictionary. It
// hears 16 kHz mono, listens for the followed script's words through a small n-gram model built
// from the script (mixed with the general model where the configuration says so), reports a
// partial transcript after each processing call that changed it, and restarts its utterance at a
// pause or after a bounded length. The transcript carries the last words of earlier utterances,
// so a fresh utterance still has context, and it does not end on the script's first word heard
// after a word the script never has before it. Given a store folder, it adapts to the reader of
// each microphone from the speech it heard as the script's (see SpeakerAdapter).
class SpeechDecoder final : public SpeechRecogniser {
public:
    // Words of earlier utterances kept at the front of the transcript.
    static constexpr std::size_t carriedWords = 12;
    // Seconds of a voice heard before the first sound is recognised again, normalised for it:
    // once early, for words to show, then once more, for good.
    static constexpr double provisionalSeconds = 0.8;
    static constexpr double normalisingSeconds = 1.5;
    // Words an utterance needs before its provisional hearing is shown: a lone early word fits
    // any of the script's many "the".
    static constexpr std::size_t provisionalWords = 3;
    // The script's first tokens: heard from the start of a reading, they are shown however few.
    static constexpr std::size_t openingWords = 5;

    SpeechDecoder(RecogniserConfig config, std::filesystem::path modelsDirectory, std::filesystem::path source,
                  std::optional<std::filesystem::path> adaptationStore = std::nullopt);
    // The model's configuration over the model folder, installed from the packaged model; its
    // adaptations kept in the store folder.
    static std::unique_ptr<SpeechDecoder> forModel(
        SpeechModel model, std::optional<std::filesystem::path> adaptationStore = SpeakerAdapter::defaultStore());
    ~SpeechDecoder() override;

    std::string name() const override;
    void loadModels() override;
    void useScript(const std::string& text) override;
    void setCursor(int tokenIndex) override;
    void useMicrophone(const std::string& key) override;
    void appendAudio(const DetachedAudioBuffer& buffer) override;
    void processBufferedAudio() override;
    std::string finish() override;
    void reset() override;
    void cleanUp() override;
    void setPartialCallback(PartialCallback callback) override;
    std::string currentText() const override;

    // The sentences that the language model favours: the one the cursor is in and the next two
    // (the cursor trails the voice by up to an utterance), each n-gram of theirs counted twice.
    // Four times held the recogniser to them through a skip; only the next one missed a reader
    // who had gone on (bench/FollowAccuracyBench).
    static constexpr std::size_t windowSentences = 3;
    static constexpr double windowWeight = 2;
    // Windows kept built, so a reader who goes back a little finds theirs at no cost.
    static constexpr std::size_t keptWindows = 3;

    // Whether the dictionary knows the word; false before loading.
    bool knows(const std::string& word) const;

    // Called on the recogniser's thread with the words of each utterance as it ends: the final
    // transcript, for measuring what was heard.
    using UtteranceCallback = std::function<void(const std::vector<std::string>&)>;
    void setUtteranceCallback(UtteranceCallback callback) { onUtterance_ = std::move(callback); }

private:
    void applyScript();
    int windowOf(int token) const;
    ngram_model_s* windowModel(int window) const;
    void selectWindow();
    void releaseWindows();
    void pronounceMissingWords();
    void pronounceBritishVariants(const std::vector<std::vector<std::string>>& sentences);
    std::vector<std::pair<std::string, double>> generalVocabulary(const std::string& path) const;
    void addWords(const std::vector<std::vector<std::string>>& sentences);
    void hearFirstSoundAgain(bool lastTime);
    // Whether the text is the script's first tokens, two or more of them.
    bool opensScript(const std::string& text) const;
    void endUtterance();
    void adapt();
    // The words the ended utterance said, when it is the script's (see UtteranceLabel).
    std::optional<std::vector<std::string>> placedWordsOf();
    std::string transcript(const std::string& hypothesis) const;
    void publish(std::string text);

    RecogniserConfig config_;
    std::filesystem::path modelsDirectory_;
    std::filesystem::path source_;
    cmd_ln_s* options_ = nullptr;
    ps_decoder_s* decoder_ = nullptr;
    // The general words mixed into each script's model.
    std::vector<std::pair<std::string, double>> general_;
    bool hasSearch_ = false;
    // The script's models, one for each sentence the reader can be in (its window), each
    // favouring the words from there on; the one of the cursor's sentence is chosen as an
    // utterance starts. The sentences they are built from, each window's first script token, the
    // windows built (least recently chosen first) and the chosen one.
    ngram_model_s* windows_ = nullptr;
    std::vector<std::vector<std::string>> sentences_;
    std::vector<int> windowTokens_;
    std::vector<int> kept_;
    int window_ = -1;
    int cursor_ = 0;
    // The dictionary, and the words given to the decoder so far.
    std::unordered_map<std::string, std::vector<std::string>> pronunciations_;
    std::unordered_set<std::string> added_;
    // The script words whose British pronunciation was asked for.
    std::unordered_set<std::string> britishAsked_;
    std::string script_;
    // The script's first token, held back at a transcript's end (see publish), and the tokens
    // the script has before it elsewhere.
    std::string opening_;
    std::unordered_set<std::string> beforeOpening_;
    // The script's first `openingWords` tokens.
    std::vector<std::string> openingTokens_;
    // The script's tokens, for telling an utterance of its words.
    std::vector<std::string> scriptTokens_;
    std::unique_ptr<SpeakerAdapter> adapter_;
    // The sound of the utterance so far.
    std::vector<std::int16_t> utteranceSound_;
    SpeechResampler resampler_;
    std::vector<std::int16_t> pending_;
    bool inUtterance_ = false;
    bool heardSpeech_ = false;
    std::int64_t utteranceSamples_ = 0;
    // Whether the decoder has heard enough of a voice to normalise for it, and whether it has
    // done so provisionally; until then, the sound of the utterance so far and how much of it
    // was speech.
    bool normalised_ = false;
    bool provisional_ = false;
    std::vector<std::int16_t> firstSound_;
    std::int64_t firstSpeech_ = 0;
    std::vector<std::string> carried_;
    std::string current_;
    std::string published_;
    PartialCallback onPartial_;
    UtteranceCallback onUtterance_;
};

}  // namespace quillaro
