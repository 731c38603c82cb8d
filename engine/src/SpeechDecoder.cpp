#include "quillaro/engine/SpeechDecoder.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/logmath.h>
#include <sphinxbase/ngram_model.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "quillaro/core/Script.h"
#include "quillaro/core/WordNormaliser.h"
#include "quillaro/engine/LanguageModel.h"
#include "quillaro/engine/SpeechModelInstaller.h"
#include "quillaro/engine/SpeechModelStore.h"
#include "quillaro/engine/SpokenPronunciation.h"
#include "quillaro/engine/UtteranceLabel.h"
#include "quillaro/platform/Error.h"

namespace quillaro {
namespace {

// The decoder's feature frames: one every 10 ms.
constexpr double framesPerSecond = 100;

// The decoder's name for a word's pronunciation `index`: "word", then "word(2)", "word(3)".
std::string variantEntry(const std::string& word, std::size_t index) {
    return index == 0 ? word : word + "(" + std::to_string(index + 1) + ")";
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

// A language model read from ARPA text through a private temporary file: the library reads
// models only by file name.
ngram_model_t* readArpa(const std::string& text, cmd_ln_t* options, logmath_t* logmath) {
    std::string path = (std::filesystem::temp_directory_path() / "quillaro-script-XXXXXX.arpa").string();
    const int fd = mkstemps(path.data(), 5);
    if (fd < 0) {
        return nullptr;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    ngram_model_t* model = written ? ngram_model_read(options, path.c_str(), NGRAM_ARPA, logmath) : nullptr;
    std::filesystem::remove(path);
    return model;
}

// The dictionary file's pronunciations by word, alternatives ("word(2)") in file order.
std::unordered_map<std::string, std::vector<std::string>> readPronunciations(const std::string& path) {
    std::unordered_map<std::string, std::vector<std::string>> table;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const auto space = line.find(' ');
        if (space == std::string::npos || space == 0) {
            continue;
        }
        std::string word = line.substr(0, space);
        if (const auto paren = word.find('('); paren != std::string::npos) {
            word.erase(paren);
        }
        std::string phones = line.substr(space + 1);
        if (const auto comment = phones.find('#'); comment != std::string::npos) {
            phones.erase(comment);
        }
        while (!phones.empty() && phones.back() == ' ') {
            phones.pop_back();
        }
        if (!phones.empty()) {
            table[word].push_back(std::move(phones));
        }
    }
    return table;
}

}  // namespace

std::unique_ptr<SpeechDecoder> SpeechDecoder::forModel(SpeechModel model,
                                                       std::optional<std::filesystem::path> adaptationStore) {
    return std::make_unique<SpeechDecoder>(RecogniserConfig::of(model),
                                           ModelStore::modelsDirectory().value_or(std::filesystem::path()),
                                           SpeechModelInstaller::packagedSource(), std::move(adaptationStore));
}

SpeechDecoder::SpeechDecoder(RecogniserConfig config, std::filesystem::path modelsDirectory,
                             std::filesystem::path source, std::optional<std::filesystem::path> adaptationStore)
    : config_(std::move(config)), modelsDirectory_(std::move(modelsDirectory)), source_(std::move(source)) {
    if (adaptationStore) {
        adapter_ = std::make_unique<SpeakerAdapter>(std::move(*adaptationStore));
    }
}

SpeechDecoder::~SpeechDecoder() {
    cleanUp();
}

std::string SpeechDecoder::name() const {
    return "PocketSphinx " + config_.folderName;
}

void SpeechDecoder::loadModels() {
    if (decoder_ != nullptr) {
        return;
    }
    if (modelsDirectory_.empty()) {
        throw Error("There is no folder for speech models: set HOME or XDG_DATA_HOME");
    }
    const auto folder = SpeechModelInstaller::install(config_, modelsDirectory_, source_);
    // PocketSphinx logs every step to standard error; the application has no use for it.
    err_set_logfp(nullptr);
    const std::string hmm = (folder / "acoustic").string();
    if (adapter_) {
        adapter_->useModel(folder / "acoustic");
    }
    // The decoder maps every dictionary word onto the language model whenever a model is set,
    // which takes seconds for the whole dictionary. So it starts with no words and is given
    // those of the models it hears: the general vocabulary once, each script's as it comes.
    pronunciations_ = readPronunciations((folder / "words.dict").string());
    if (pronunciations_.empty()) {
        throw Error("The speech model could not be loaded");
    }
    // Partials come from the fast tree search alone; an ended utterance is searched once more
    // over its words with the flat lexicon, so the words it leaves behind (the ones a reader
    // pausing after a sentence rests on) are the surer ones.
    options_ = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", "/dev/null", "-beam",
                           number(config_.beam).c_str(), "-wbeam", number(config_.wordBeam).c_str(), "-pbeam",
                           number(config_.phoneBeam).c_str(), "-lw", number(config_.languageWeight).c_str(),
                           "-topn", std::to_string(config_.topGaussians).c_str(), "-fwdflat", "yes", "-bestpath",
                           "no", "-vad_postspeech",
                           std::to_string(std::lround(config_.pauseSeconds * framesPerSecond)).c_str(), nullptr);
    decoder_ = options_ ? ps_init(options_) : nullptr;
    if (decoder_ == nullptr) {
        cleanUp();
        throw Error("The speech model could not be loaded");
    }
    if (config_.usesGeneralModel) {
        const auto vocabulary = generalVocabulary((folder / "general.lm.bin").string());
        if (vocabulary.empty()) {
            cleanUp();
            throw Error("The speech model could not be loaded");
        }
        std::vector<std::string> words;
        for (const auto& [word, weight] : vocabulary) {
            words.push_back(word);
        }
        addWords({words});
        general_ = vocabulary;
    }
    applyScript();
}

bool SpeechDecoder::knows(const std::string& word) const {
    return pronunciations_.count(word) > 0;
}

std::vector<std::pair<std::string, double>> SpeechDecoder::generalVocabulary(const std::string& path) const {
    ngram_model_t* general = ngram_model_read(options_, path.c_str(), NGRAM_AUTO, ps_get_logmath(decoder_));
    if (general == nullptr) {
        return {};
    }
    std::vector<std::pair<std::string, double>> words;
    logmath_t* logmath = ps_get_logmath(decoder_);
    const std::uint32_t unigrams = ngram_model_get_counts(general)[0];
    for (std::uint32_t id = 0; id < unigrams; ++id) {
        const char* text = ngram_word(general, static_cast<int32>(id));
        if (text == nullptr || *text == '<' || !knows(text)) {
            continue;
        }
        const int32 logProb = ngram_probv(general, text, nullptr);
        words.emplace_back(text, std::pow(10.0, logmath_log_to_log10(logmath, logProb)));
    }
    ngram_model_free(general);
    const auto keep = std::min(words.size(), static_cast<std::size_t>(config_.generalWords));
    std::partial_sort(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(keep), words.end(),
                      [](const auto& a, const auto& b) { return a.second > b.second; });
    words.resize(keep);
    return words;
}

void SpeechDecoder::useScript(const std::string& text) {
    script_ = text;
    const Script script(text);
    const auto& tokens = script.tokens();
    opening_ = tokens.empty() ? std::string() : tokens.front().text;
    openingTokens_.clear();
    for (std::size_t i = 0; i < tokens.size() && i < openingWords; ++i) {
        openingTokens_.push_back(tokens[i].text);
    }
    scriptTokens_.clear();
    for (const auto& token : tokens) {
        scriptTokens_.push_back(token.text);
    }
    beforeOpening_.clear();
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        if (tokens[i].text == opening_) {
            beforeOpening_.insert(tokens[i - 1].text);
        }
    }
    if (decoder_ != nullptr) {
        applyScript();
    }
}

void SpeechDecoder::setCursor(int tokenIndex) {
    // Taken up as the next utterance starts: a search cannot change its model midway.
    cursor_ = std::max(tokenIndex, 0);
}

void SpeechDecoder::useMicrophone(const std::string& key) {
    if (adapter_) {
        adapter_->useMicrophone(key);
    }
}

void SpeechDecoder::applyScript() {
    if (inUtterance_) {
        endUtterance();
    }
    pronounceMissingWords();
    const LanguageModel::Known known = [this](const std::string& word) { return knows(word); };
    const auto sentences = LanguageModel::sentences(script_, known);
    pronounceBritishVariants(sentences);
    addWords(sentences);
    releaseWindows();
    hasSearch_ = false;
    if (sentences.empty() && general_.empty()) {
        return;
    }
    sentences_ = sentences;
    // Each window's first token: the first whose word starts where its sentence does or later.
    const Script script(script_);
    const auto& tokens = script.tokens();
    const auto byteOf = [&](const ScriptToken& token) {
        const auto character = script.characters()[static_cast<std::size_t>(token.sourceRange.lowerBound)];
        return static_cast<std::size_t>(character.data() - script.text().data());
    };
    std::size_t t = 0;
    for (const auto start : LanguageModel::sentenceStarts(script_, known)) {
        while (t < tokens.size() && byteOf(tokens[t]) < start) {
            ++t;
        }
        windowTokens_.push_back(static_cast<int>(t));
    }
    windowTokens_.resize(std::max<std::size_t>(sentences.size(), 1), 0);

    const int first = windowOf(cursor_);
    ngram_model_t* model = windowModel(first);
    if (model == nullptr) {
        return;
    }
    std::string name = std::to_string(first);
    char* names[] = {name.data()};
    windows_ = ngram_model_set_init(options_, &model, names, nullptr, 1);
    if (windows_ == nullptr) {
        ngram_model_free(model);
        return;
    }
    // The set names its words with the first model's strings; copies of its own let that model
    // go once the reader has moved on. Every window has the same words.
    std::vector<std::string> words;
    const auto count = static_cast<int32>(ngram_model_get_counts(model)[0]);
    for (int32 id = 0; id < count; ++id) {
        words.emplace_back(ngram_word(model, id));
    }
    std::vector<const char*> wordNames;
    for (const auto& w : words) {
        wordNames.push_back(w.c_str());
    }
    ngram_model_set_map_words(windows_, wordNames.data(), count);
    kept_ = {first};
    window_ = first;
    // The search holds its own reference.
    hasSearch_ = ps_set_lm(decoder_, "script", windows_) == 0 && ps_set_search(decoder_, "script") == 0;
}

int SpeechDecoder::windowOf(int token) const {
    // The last window whose sentence starts at or before the token.
    const auto after = std::upper_bound(windowTokens_.begin(), windowTokens_.end(), token);
    return static_cast<int>(std::max<std::ptrdiff_t>(after - windowTokens_.begin() - 1, 0));
}

ngram_model_s* SpeechDecoder::windowModel(int window) const {
    // The whole script and the general words, so a skip or an ad-lib is heard whichever window is
    // chosen; the window's sentences count more.
    std::vector<double> weights(sentences_.size(), 1.0);
    const auto from = static_cast<std::size_t>(window);
    for (std::size_t i = from; i < std::min(from + windowSentences, sentences_.size()); ++i) {
        weights[i] = windowWeight;
    }
    return readArpa(LanguageModel::arpa(sentences_, general_, config_.scriptWeight, weights), options_,
                    ps_get_logmath(decoder_));
}

void SpeechDecoder::selectWindow() {
    if (windows_ == nullptr) {
        return;
    }
    const int k = windowOf(cursor_);
    if (k == window_) {
        return;
    }
    // A window is built when the reader first reaches it, once a sentence at most; choosing one
    // already built costs nothing, and the chosen one scores as fast as a single model.
    const std::string name = std::to_string(k);
    if (std::find(kept_.begin(), kept_.end(), k) == kept_.end()) {
        ngram_model_t* model = windowModel(k);
        if (model == nullptr) {
            return;
        }
        // The search weighed the models it was given; a later one is weighed the same.
        int32 logWip = 0;
        const float32 weight =
            ngram_model_get_weights(ngram_model_set_lookup(windows_, std::to_string(kept_.back()).c_str()), &logWip);
        ngram_model_apply_weights(model, weight,
                                  static_cast<float32>(logmath_exp(ps_get_logmath(decoder_), logWip)));
        ngram_model_set_add(windows_, model, name.c_str(), 1.0, TRUE);
        kept_.push_back(k);
    }
    ngram_model_set_select(windows_, name.c_str());
    window_ = k;
    // The least recently chosen go.
    kept_.erase(std::find(kept_.begin(), kept_.end(), k));
    kept_.push_back(k);
    while (kept_.size() > keptWindows) {
        ngram_model_free(ngram_model_set_remove(windows_, std::to_string(kept_.front()).c_str(), TRUE));
        kept_.erase(kept_.begin());
        // Removing shifts the models after it: choose by name again.
        ngram_model_set_select(windows_, name.c_str());
    }
}

void SpeechDecoder::releaseWindows() {
    if (windows_ != nullptr) {
        ngram_model_free(windows_);
        windows_ = nullptr;
    }
    sentences_.clear();
    windowTokens_.clear();
    kept_.clear();
    window_ = -1;
}

void SpeechDecoder::pronounceMissingWords() {
    // Names and coined words are said as espeak-ng would say them, so the reader's "Quillaro"
    // can be heard at all; a word without a pronunciation is left out of the script's model.
    const auto missing = LanguageModel::missingWords(script_, [this](const std::string& word) { return knows(word); });
    if (missing.empty()) {
        return;
    }
    const auto phones = SpokenPronunciation::of(missing);
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (phones[i]) {
            pronunciations_[missing[i]] = {*phones[i]};
        }
    }
}

void SpeechDecoder::pronounceBritishVariants(const std::vector<std::vector<std::string>>& sentences) {
    // The dictionary is American: a British reader's "after", "last" or "weather" are also heard
    // as espeak-ng's British voice says them. Each word is asked about once.
    std::vector<std::string> words;
    for (const auto& sentence : sentences) {
        for (const auto& word : sentence) {
            if (britishAsked_.insert(word).second) {
                words.push_back(word);
            }
        }
    }
    if (words.empty()) {
        return;
    }
    const auto british = SpokenPronunciation::of(words, SpokenPronunciation::Accent::british);
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto& variants = pronunciations_[words[i]];
        if (!british[i] || std::find(variants.begin(), variants.end(), *british[i]) != variants.end()) {
            continue;
        }
        variants.push_back(*british[i]);
        // A word the decoder already has gets the variant as one more alternative.
        if (added_.count(words[i]) > 0) {
            const std::string entry = variantEntry(words[i], variants.size() - 1);
            ps_add_word(decoder_, entry.c_str(), british[i]->c_str(), FALSE);
        }
    }
}

void SpeechDecoder::addWords(const std::vector<std::vector<std::string>>& sentences) {
    for (const auto& sentence : sentences) {
        for (const auto& word : sentence) {
            if (!added_.insert(word).second) {
                continue;
            }
            const auto& variants = pronunciations_.at(word);
            for (std::size_t i = 0; i < variants.size(); ++i) {
                const std::string entry = variantEntry(word, i);
                ps_add_word(decoder_, entry.c_str(), variants[i].c_str(), FALSE);
            }
        }
    }
}

void SpeechDecoder::appendAudio(const DetachedAudioBuffer& buffer) {
    resampler_.convert(buffer, pending_);
}

void SpeechDecoder::processBufferedAudio() {
    if (decoder_ == nullptr || !hasSearch_) {
        pending_.clear();
        return;
    }
    if (pending_.empty()) {
        return;
    }
    if (!inUtterance_) {
        selectWindow();
        adapt();
        if (ps_start_utt(decoder_) < 0) {
            pending_.clear();
            return;
        }
        inUtterance_ = true;
        heardSpeech_ = false;
        utteranceSamples_ = 0;
    }
    ps_process_raw(decoder_, pending_.data(), pending_.size(), FALSE, FALSE);
    utteranceSamples_ += static_cast<std::int64_t>(pending_.size());
    if (adapter_) {
        utteranceSound_.insert(utteranceSound_.end(), pending_.begin(), pending_.end());
    }
    if (!normalised_) {
        firstSound_.insert(firstSound_.end(), pending_.begin(), pending_.end());
    }
    const bool inSpeech = ps_get_in_speech(decoder_) != 0;
    if (!normalised_ && (heardSpeech_ || inSpeech)) {
        firstSpeech_ += static_cast<std::int64_t>(pending_.size());
    }
    pending_.clear();
    heardSpeech_ = heardSpeech_ || inSpeech;
    const bool paused = heardSpeech_ && !inSpeech;
    // An utterance ending early is heard again too, unless it was too short to learn from.
    const double firstSeconds = static_cast<double>(firstSpeech_) / SpeechResampler::outputRate;
    if (!normalised_ && (firstSeconds >= normalisingSeconds || (paused && firstSeconds >= 1.0))) {
        hearFirstSoundAgain(true);
    } else if (!normalised_ && !provisional_ && firstSeconds >= provisionalSeconds) {
        hearFirstSoundAgain(false);
    }
    const char* hypothesis = ps_get_hyp(decoder_, nullptr);
    current_ = hypothesis ? hypothesis : "";
    const bool tooLong = static_cast<double>(utteranceSamples_) >
                         config_.maxUtteranceSeconds * SpeechResampler::outputRate;
    if (paused || tooLong) {
        endUtterance();
    }
    // Words heard before the voice was normalised for are mostly wrong, and one wrong word can
    // place the reader far off: they are held back until heard again (or their utterance ends),
    // and after the provisional hearing until there are enough of them to place the reader. The
    // script's own first words are shown at once: they place the reader where reading begins.
    auto heard = transcript(current_);
    if (normalised_ || !inUtterance_ || (provisional_ && wordsOf(current_).size() >= provisionalWords) ||
        opensScript(heard)) {
        publish(std::move(heard));
    }
}

void SpeechDecoder::adapt() {
    // A transform is taken up between utterances, as the search would not change its model midway.
    if (!adapter_) {
        return;
    }
    const auto transform = adapter_->takeTransform();
    if (!transform) {
        return;
    }
    if (ps_mllr_t* mllr = ps_mllr_read(transform->c_str())) {
        // The decoder keeps it.
        ps_update_mllr(decoder_, mllr);
    }
}

std::optional<std::vector<std::string>> SpeechDecoder::placedWordsOf() {
    // The words of the search's best path, as the dictionary names them ("the(2)"); the
    // utterance's markers are added by the adaptation.
    std::vector<std::string> entries;
    for (ps_seg_t* seg = ps_seg_iter(decoder_); seg != nullptr; seg = ps_seg_next(seg)) {
        const std::string word = ps_seg_word(seg);
        if (word != "<s>" && word != "</s>") {
            entries.push_back(word);
        }
    }
    return UtteranceLabel::of(entries, scriptTokens_, [this](const std::string& word) { return knows(word); });
}

bool SpeechDecoder::opensScript(const std::string& text) const {
    // Two tokens at least: a lone "the" is any of the script's many.
    std::vector<std::string> tokens;
    for (const auto& word : wordsOf(text)) {
        for (auto& token : matchTokens(word)) {
            tokens.push_back(std::move(token));
        }
    }
    return tokens.size() >= 2 && tokens.size() <= openingTokens_.size() &&
           std::equal(tokens.begin(), tokens.end(), openingTokens_.begin());
}

void SpeechDecoder::hearFirstSoundAgain(bool lastTime) {
    // Until the decoder has heard this voice, it normalises the sound by the acoustic model's
    // guess of an average voice, and the first words come out wrong. Ending the utterance takes
    // in what was heard; the same sound is then recognised again from its start. The first time
    // is early, on little sound, so the reader is placed sooner; the second, on more, corrects it.
    ps_end_utt(decoder_);
    selectWindow();
    ps_start_utt(decoder_);
    ps_process_raw(decoder_, firstSound_.data(), firstSound_.size(), FALSE, FALSE);
    provisional_ = true;
    if (!lastTime) {
        return;
    }
    normalised_ = true;
    firstSound_.clear();
    firstSound_.shrink_to_fit();
}

void SpeechDecoder::endUtterance() {
    if (!inUtterance_) {
        return;
    }
    ps_end_utt(decoder_);
    inUtterance_ = false;
    // The sound kept for hearing again belongs to the utterance it began.
    firstSound_.clear();
    firstSpeech_ = 0;
    const char* hypothesis = ps_get_hyp(decoder_, nullptr);
    auto words = wordsOf(hypothesis ? hypothesis : current_);
    if (adapter_) {
        if (auto placed = placedWordsOf()) {
            std::vector<std::pair<std::string, std::string>> dictionary;
            for (const auto& w : *placed) {
                const auto paren = w.find('(');
                const auto found = pronunciations_.find(w.substr(0, paren));
                const std::size_t variant =
                    paren == std::string::npos ? 0 : static_cast<std::size_t>(std::atoi(w.c_str() + paren + 1) - 1);
                if (found != pronunciations_.end() && variant < found->second.size()) {
                    dictionary.emplace_back(w, found->second[variant]);
                }
            }
            adapter_->heard({std::move(utteranceSound_), std::move(*placed)}, dictionary);
        }
        utteranceSound_.clear();
    }
    if (onUtterance_) {
        onUtterance_(words);
    }
    for (auto& w : words) {
        carried_.push_back(std::move(w));
    }
    if (carried_.size() > carriedWords) {
        carried_.erase(carried_.begin(), carried_.end() - static_cast<std::ptrdiff_t>(carriedWords));
    }
    current_.clear();
}

std::string SpeechDecoder::transcript(const std::string& hypothesis) const {
    std::string text;
    for (const auto& w : carried_) {
        text += w;
        text.push_back(' ');
    }
    text += hypothesis;
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

void SpeechDecoder::publish(std::string text) {
    // Near the script's start a place is scored on the few heard words that can lie before it,
    // so a transcript ending on the script's first word ("that was really good" for a script
    // opening with "Good") fits the start fully and would send the cursor back there. Such a word
    // is shown once another follows it, unless the word before it comes before it in the script
    // too; as the only word heard so far it is the reading's start.
    if (!opening_.empty()) {
        auto words = wordsOf(text);
        const auto lastToken = [](const std::string& word) {
            const auto tokens = matchTokens(word);
            return tokens.empty() ? std::string() : tokens.back();
        };
        const auto held = [&] {
            return words.size() > 1 && matchTokens(words.back()) == std::vector<std::string>{opening_} &&
                   beforeOpening_.count(lastToken(words[words.size() - 2])) == 0;
        };
        if (held()) {
            while (held()) {
                words.pop_back();
            }
            text.clear();
            for (const auto& w : words) {
                text += (text.empty() ? "" : " ") + w;
            }
        }
    }
    if (text == published_) {
        return;
    }
    published_ = text;
    if (onPartial_) {
        onPartial_(text);
    }
}

std::string SpeechDecoder::finish() {
    processBufferedAudio();
    endUtterance();
    if (adapter_) {
        adapter_->settle();
    }
    return transcript("");
}

void SpeechDecoder::reset() {
    if (inUtterance_) {
        ps_end_utt(decoder_);
        inUtterance_ = false;
    }
    pending_.clear();
    firstSound_.clear();
    firstSpeech_ = 0;
    utteranceSound_.clear();
    resampler_.reset();
    carried_.clear();
    current_.clear();
    published_.clear();
}

void SpeechDecoder::cleanUp() {
    reset();
    if (decoder_ != nullptr) {
        ps_free(decoder_);
        decoder_ = nullptr;
    }
    releaseWindows();
    normalised_ = false;
    provisional_ = false;
    firstSpeech_ = 0;
    general_.clear();
    if (options_ != nullptr) {
        cmd_ln_free_r(options_);
        options_ = nullptr;
    }
    pronunciations_.clear();
    added_.clear();
    britishAsked_.clear();
    hasSearch_ = false;
}

void SpeechDecoder::setPartialCallback(PartialCallback callback) {
    onPartial_ = std::move(callback);
}

std::string SpeechDecoder::currentText() const {
    return transcript(current_);
}

}  // namespace quillaro
