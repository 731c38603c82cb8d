#pragma once

// Speech engines over a fake recogniser that the test drives: loads that fail or wait, and
// partial transcripts said by the test. Every engine made reports to one shared record.

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/engine/SpeechEngine.h"
#include "quillaro/engine/SpeechModel.h"
#include "quillaro/engine/SpeechRecogniser.h"
#include "quillaro/platform/Error.h"

namespace quillaro::test {

class FakeSpeech {
public:
    // The failure text of the next load of the model, if any.
    void failNextLoad(SpeechModel model, std::string text) {
        std::lock_guard guard(lock_);
        failures_[model] = std::move(text);
    }
    // Loads wait until released.
    void holdLoads() {
        std::lock_guard guard(lock_);
        held_ = true;
    }
    void releaseLoads() {
        {
            std::lock_guard guard(lock_);
            held_ = false;
        }
        wake_.notify_all();
    }
    // Scripts handed to the recogniser when following starts wait until released, so a test can
    // act while a start is under way however fast the recogniser's thread runs.
    void holdScripts() {
        std::lock_guard guard(lock_);
        scriptsHeld_ = true;
    }
    void releaseScripts() {
        {
            std::lock_guard guard(lock_);
            scriptsHeld_ = false;
        }
        wake_.notify_all();
    }
    // Hands a partial transcript to the callback of the engine that started last, on this thread.
    void say(const std::string& transcript) {
        SpeechRecogniser::PartialCallback callback;
        {
            std::lock_guard guard(lock_);
            callback = callback_;
        }
        if (callback) {
            callback(transcript);
        }
    }

    int loads(SpeechModel model) { return count(loads_, model); }
    int unloads(SpeechModel model) { return count(unloads_, model); }
    int stops(SpeechModel model) { return count(stops_, model); }
    std::atomic<int> appended{0};
    std::string script() {
        std::lock_guard guard(lock_);
        return script_;
    }
    // The cursors the recogniser was told, in order.
    std::vector<int> cursors() {
        std::lock_guard guard(lock_);
        return cursors_;
    }

    std::function<std::shared_ptr<SpeechEngine>(SpeechModel)> factory() {
        return [this](SpeechModel model) {
            return std::make_shared<SpeechEngine>(std::make_unique<Recogniser>(*this, model));
        };
    }

private:
    class Recogniser final : public SpeechRecogniser {
    public:
        Recogniser(FakeSpeech& speech, SpeechModel model) : speech_(speech), model_(model) {}
        std::string name() const override { return "fake"; }
        void loadModels() override {
            std::unique_lock lock(speech_.lock_);
            speech_.wake_.wait(lock, [&] { return !speech_.held_; });
            ++speech_.loads_[model_];
            auto failure = speech_.failures_.find(model_);
            if (failure != speech_.failures_.end()) {
                const auto text = failure->second;
                speech_.failures_.erase(failure);
                throw Error(text);
            }
        }
        void useScript(const std::string& text) override {
            std::unique_lock lock(speech_.lock_);
            speech_.wake_.wait(lock, [&] { return !speech_.scriptsHeld_; });
            speech_.script_ = text;
        }
        void setCursor(int tokenIndex) override {
            std::lock_guard guard(speech_.lock_);
            speech_.cursors_.push_back(tokenIndex);
        }
        void appendAudio(const DetachedAudioBuffer&) override { ++speech_.appended; }
        void processBufferedAudio() override {}
        std::string finish() override {
            std::lock_guard guard(speech_.lock_);
            ++speech_.stops_[model_];
            return {};
        }
        void reset() override {}
        void cleanUp() override {
            std::lock_guard guard(speech_.lock_);
            ++speech_.unloads_[model_];
        }
        void setPartialCallback(PartialCallback callback) override {
            std::lock_guard guard(speech_.lock_);
            speech_.callback_ = std::move(callback);
        }
        std::string currentText() const override { return {}; }

    private:
        FakeSpeech& speech_;
        SpeechModel model_;
    };

    int count(const std::map<SpeechModel, int>& counts, SpeechModel model) {
        std::lock_guard guard(lock_);
        const auto found = counts.find(model);
        return found == counts.end() ? 0 : found->second;
    }

    std::mutex lock_;
    std::condition_variable wake_;
    bool held_ = false;
    bool scriptsHeld_ = false;
    std::map<SpeechModel, std::string> failures_;
    std::map<SpeechModel, int> loads_, unloads_, stops_;
    std::string script_;
    std::vector<int> cursors_;
    SpeechRecogniser::PartialCallback callback_;
};

}  // namespace quillaro::test
