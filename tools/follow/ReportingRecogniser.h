/*
 * Forwards every call to the recogniser it owns, so a caller can use it in that one's place;
 * setPartialCallback() is where it steps in, putting its own function between the inner recogniser
 * and the session's callback.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "quillaro/engine/SpeechRecogniser.h"

namespace quillaro::follow {

// The real recogniser, with each partial transcript also reported before the session gets it.
class ReportingRecogniser final : public SpeechRecogniser {
public:
    ReportingRecogniser(std::unique_ptr<SpeechRecogniser> inner, std::function<void(const std::string&)> report)
        : inner_(std::move(inner)), report_(std::move(report)) {}

    std::string name() const override { return inner_->name(); }
    void loadModels() override { inner_->loadModels(); }
    void useScript(const std::string& text) override { inner_->useScript(text); }
    void setCursor(int tokenIndex) override { inner_->setCursor(tokenIndex); }
    void useMicrophone(const std::string& key) override { inner_->useMicrophone(key); }
    void appendAudio(const DetachedAudioBuffer& buffer) override { inner_->appendAudio(buffer); }
    void processBufferedAudio() override { inner_->processBufferedAudio(); }
    std::string finish() override { return inner_->finish(); }
    void reset() override { inner_->reset(); }
    void cleanUp() override { inner_->cleanUp(); }
    // The inner recogniser gets one function that calls the report first and the session's
    // callback second, so the report sees text the session has not acted on yet. It holds copies,
    // not this, and an empty callback still leaves the reporting on.
    void setPartialCallback(PartialCallback callback) override {
        inner_->setPartialCallback([report = report_, callback = std::move(callback)](const std::string& text) {
            report(text);
            if (callback) {
                callback(text);
            }
        });
    }
    std::string currentText() const override { return inner_->currentText(); }

private:
    std::unique_ptr<SpeechRecogniser> inner_;
    std::function<void(const std::string&)> report_;
};

}  // namespace quillaro::follow
