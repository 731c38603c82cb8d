/*
 * Collects a microphone's labelled utterances, solves an adaptation transform from them on a
 * background thread, and hands the transform's path to the decoder between utterances. Speech
 * enters through heard, which starts a solve once enough has been gathered; takeTransform gives
 * out a stored or freshly solved file. At most one job exists at a time, and it is joined before
 * being released because its thread writes into it. A microphone must be chosen before speech is
 * gathered.
 */
#include "quillaro/engine/SpeakerAdapter.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>

#include "quillaro/engine/SpeechResampler.h"
#include "quillaro/platform/XdgFolders.h"

namespace quillaro {
namespace fs = std::filesystem;

namespace {

// The acoustic model's feature streams and their lengths.
constexpr int streams = 3;
constexpr int streamLength = 13;

// A file name that any input identifier maps to and no other does: letters, digits, '.', '-'
// and '_' stay, every other byte is written "%XX".
std::string fileNameOf(const std::string& key) {
    std::string name;
    for (const unsigned char c : key) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            name.push_back(static_cast<char>(c));
        } else {
            // '%', two hex digits and the terminator fill the four bytes: "hw:1,0" becomes
            // "hw%3A1%2C0".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            name += escaped;
        }
    }
    // Never "." or "..", and never a hidden file.
    if (name.empty() || name.front() == '.') {
        name.insert(0, "%");
    }
    return name + ".mllr";
}

}  // namespace

SpeakerAdapter::SpeakerAdapter(fs::path store) : store_(std::move(store)) {}

SpeakerAdapter::~SpeakerAdapter() {
    if (job_) {
        job_->cancelled = true;
        job_->thread.join();
    }
}

// Waits for a running solve without cancelling it, unlike the destructor, so its result can still
// be taken.
void SpeakerAdapter::settle() {
    if (job_) {
        job_->thread.join();
        job_->done = true;
        finishJob();
    }
}

std::optional<fs::path> SpeakerAdapter::defaultStore() {
    const auto data = xdg::dataHome();
    if (data.empty()) {
        return std::nullopt;
    }
    return data / "Quillaro" / "Speaker Adaptation";
}

void SpeakerAdapter::useModel(fs::path acoustic) {
    acoustic_ = std::move(acoustic);
}

fs::path SpeakerAdapter::transformOf(const std::string& key) const {
    return store_ / fileNameOf(key);
}

fs::path SpeakerAdapter::identity() const {
    // fileNameOf would write '+' as "%2B", so no microphone's file can have this name.
    return store_ / "+unadapted.mllr";
}

void SpeakerAdapter::useMicrophone(const std::string& key) {
    // Choosing the same microphone again must not throw away the speech gathered so far.
    if (key == key_ && !key_.empty()) {
        return;
    }
    key_ = key;
    changed_ = true;
    utterances_.clear();
    seconds_ = 0;
    heardSeconds_ = 0;
    nextSeconds_ = firstSeconds;
}

void SpeakerAdapter::heard(LabelledUtterance utterance,
                           const std::vector<std::pair<std::string, std::string>>& dictionary) {
    if (key_.empty() || utterance.sound.empty()) {
        return;
    }
    for (const auto& [word, phones] : dictionary) {
        dictionary_[word] = phones;
    }
    seconds_ += static_cast<double>(utterance.sound.size()) / SpeechResampler::outputRate;
    heardSeconds_ += static_cast<double>(utterance.sound.size()) / SpeechResampler::outputRate;
    utterances_.push_back(std::move(utterance));
    // The oldest utterance goes only if the rest still reach keptSeconds. Were that 60, lengths of
    // 30, 30 and 30 would lose the first, but 30, 30 and 20 would all stay.
    while (utterances_.size() > 1 && seconds_ - static_cast<double>(utterances_.front().sound.size()) /
                                                    SpeechResampler::outputRate >=
                                         keptSeconds) {
        seconds_ -= static_cast<double>(utterances_.front().sound.size()) / SpeechResampler::outputRate;
        utterances_.erase(utterances_.begin());
    }
    finishJob();
    // heardSeconds_ ignores the trimming above, so solves come at firstSeconds, then twice and
    // four times that. While a job runs the threshold stays put, and a later utterance starts the
    // solve.
    if (!job_ && heardSeconds_ >= nextSeconds_) {
        startJob();
        nextSeconds_ *= 2;
    }
}

void SpeakerAdapter::startJob() {
    job_ = std::make_unique<Job>();
    job_->key = key_;
    SpeakerAdaptation::Request request;
    request.acoustic = acoustic_;
    request.work = store_ / (".solving-" + std::to_string(::getpid()) + "-" + fileNameOf(key_));
    request.utterances = utterances_;
    request.dictionary.assign(dictionary_.begin(), dictionary_.end());
    request.output = transformOf(key_);
    request.cancelled = &job_->cancelled;
    if (fs::exists(request.output)) {
        request.previous = request.output;
    }
    // The thread works on its own copy of the request, so utterances_ and dictionary_ may change
    // meanwhile.
    job_->thread = std::thread([job = job_.get(), request = std::move(request)] {
        try {
            SpeakerAdaptation::solve(request);
            job->solved = true;
        } catch (...) {
            // The microphone keeps the transform it had; more speech may solve it next time.
        }
        job->done = true;
    });
}

void SpeakerAdapter::finishJob() {
    if (!job_ || !job_->done) {
        return;
    }
    if (job_->thread.joinable()) {
        job_->thread.join();
    }
    // A result for a microphone no longer in use stays on disk for its return.
    if (job_->solved && job_->key == key_) {
        ready_ = transformOf(key_);
    }
    job_.reset();
}

std::optional<fs::path> SpeakerAdapter::takeTransform() {
    finishJob();
    if (changed_) {
        changed_ = false;
        ready_.reset();
        const auto stored = transformOf(key_);
        if (fs::exists(stored)) {
            adapted_ = true;
            return stored;
        }
        // Until a transform is applied, the model is as it was loaded.
        if (!adapted_) {
            return std::nullopt;
        }
        // The previous microphone's transform is still applied, so an identity transform has to
        // replace it.
        adapted_ = false;
        std::error_code error;
        fs::create_directories(store_, error);
        std::ofstream(identity()) << SpeakerAdaptation::identityTransform(streams, streamLength);
        return identity();
    }
    auto ready = std::move(ready_);
    // A moved-from optional still holds a value; without the reset the next call would return a
    // path again.
    ready_.reset();
    adapted_ = adapted_ || ready.has_value();
    return ready;
}

}  // namespace quillaro
