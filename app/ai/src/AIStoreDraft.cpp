// Writing a draft: starting, batching and ending its stream, stopping and discarding it.

#include <qcoro/qcorofuture.h>

#include "StreamTask.h"
#include "quillaro/ai/AITexts.h"
#include "quillaro/ai/ScriptPromptBuilder.h"

namespace quillaro {

QCoro::Task<> AIStore::generate(std::string prompt, std::optional<std::string> existing, ScriptIntent intent) {
    // The wait may outlive the store; the future is made before its co_await (GCC 12).
    const QPointer<AIStore> self(this);
    const auto reading = storedKey();
    const std::optional<std::string> key = co_await reading;
    if (self.isNull()) co_return;
    auto client = self->makeClient(key);
    if (!client) co_return;
    if (self->model_.empty()) {
        self->setStatus(std::string(aitexts::chooseModel));
        co_return;
    }
    // A second press while the keyring answered the first one starts nothing.
    if (self->isStreaming_) co_return;
    self->startStream(*client, ScriptPromptBuilder::messages(prompt, existing, intent));
}

void AIStore::startStream(const OpenAIClient& client, const std::vector<PromptMessage>& messages) {
    ++draftNumber_;
    setDraft(std::string());
    assign(isStreaming_, true, &AIStore::isStreamingChanged);
    setStatus(std::string(aitexts::writing));
    auto stream = services_.stream ? services_.stream(client, messages, model_) : client.scriptStream(messages, model_);
    streamTask_ = std::make_unique<StreamTask>(QPointer<AIStore>(this), draftNumber_, std::move(stream),
                                               services_.timeline);
}

void AIStore::showBatch(std::uint64_t draft, const std::string& text) {
    if (draft != draftNumber_ || !isStreaming_) return;
    setDraft(text);
}

void AIStore::endStream(std::uint64_t draft, bool cancelled, std::optional<std::string> text,
                        std::optional<std::string> failure) {
    // A stopped stream that ends after a newer draft began leaves that draft alone.
    if (draft != draftNumber_) return;
    if (cancelled) {
        // Stop keeps what had arrived; Discard already dropped the draft, and nothing comes back.
        if (text && draft_) setDraft(std::move(text));
    } else {
        if (text) setDraft(std::move(text));
        setStatus(std::move(failure));
        assign(isStreaming_, false, &AIStore::isStreamingChanged);
        streamTask_.reset();
    }
    if (draft_ && draft_->empty()) setDraft(std::nullopt);
}

void AIStore::stop() {
    if (streamTask_) streamTask_->cancel();
    streamTask_.reset();
    assign(isStreaming_, false, &AIStore::isStreamingChanged);
    setStatus(std::string(aitexts::stopped));
}

void AIStore::discard() {
    if (streamTask_) streamTask_->cancel();
    streamTask_.reset();
    assign(isStreaming_, false, &AIStore::isStreamingChanged);
    setDraft(std::nullopt);
    setStatus(std::nullopt);
}

void AIStore::editDraft(std::string text) {
    // The next batch would overwrite an edit made while the draft streams.
    if (isStreaming_) return;
    setDraft(std::move(text));
}

}  // namespace quillaro
