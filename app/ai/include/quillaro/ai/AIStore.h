#pragma once

#include <QFuture>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/ai/OpenAIClient.h"
#include "quillaro/ai/PromptMessage.h"
#include "quillaro/ai/ScriptIntent.h"
#include "quillaro/library/ApiKeyStore.h"

class QNetworkAccessManager;

namespace quillaro {

class LibraryStore;
class Timeline;
class UserDefaults;

// All state of the AI writing assistant, and all its work: the key in the keyring, the chosen
// model, the model list, the draft streamed from a chat completion, and what becomes of the
// draft in the script library. Confined to the main thread; each signal fires only when its
// value really changed. Every outcome is its one status text; it shows no alerts.
class AIStore : public QObject {
    Q_OBJECT

public:
    using StreamFactory = std::function<std::shared_ptr<ScriptStream>(
        const OpenAIClient&, const std::vector<PromptMessage>&, const std::string& model)>;

    struct Services {
        APIKeyStore keys{std::string(keychainService)};
        UserDefaults* defaults = nullptr;
        std::shared_ptr<Timeline> timeline;
        // Nothing: the shared session, made when the first request needs it.
        QNetworkAccessManager* session = nullptr;
        // How a draft is streamed; empty: by the client.
        StreamFactory stream;
    };

    static constexpr std::string_view keychainService = "com.tovanely.Quillaro.openai";
    static constexpr std::string_view hasKeyKey = "hasOpenAIKey";
    static constexpr std::string_view modelKey = "openAIModel";

    // Reads the two user defaults; the keyring is not read until a request needs the key.
    explicit AIStore(Services services, QObject* parent = nullptr);
    ~AIStore() override;

    const std::string& draftKey() const { return draftKey_; }
    void setDraftKey(std::string key);
    const std::string& model() const { return model_; }
    // Also an unchanged model is written to the user defaults.
    void setModel(std::string model);
    const std::vector<std::string>& models() const { return models_; }
    const std::optional<std::string>& status() const { return status_; }
    bool isWorking() const { return isWorking_; }
    bool hasKey() const { return hasKey_; }
    bool isStreaming() const { return isStreaming_; }
    const std::optional<std::string>& draft() const { return draft_; }
    bool canGenerate() const { return hasKey_ && !model_.empty(); }

    // The keyring is asked on its own thread: each of these returns at once, and its outcome
    // arrives once the keyring answers.
    QCoro::Task<> saveKey();
    QCoro::Task<> removeKey();
    QCoro::Task<> refreshModels();
    // Ends once the draft streams, or with the status saying why it does not.
    QCoro::Task<> generate(std::string prompt, std::optional<std::string> existing, ScriptIntent intent);
    void stop();
    void discard();
    // Ignored while the draft streams.
    void editDraft(std::string text);
    void replaceScript(LibraryStore& library);
    void appendToScript(LibraryStore& library);
    void saveAsNewScript(const std::string& name, LibraryStore& library);

signals:
    void draftKeyChanged();
    void modelChanged();
    void modelsChanged();
    void statusChanged();
    void isWorkingChanged();
    void hasKeyChanged();
    void isStreamingChanged();
    void draftChanged();

private:
    class StreamTask;
    template <class T>
    void assign(T& field, T value, void (AIStore::*changed)()) {
        if (field == value) return;
        field = std::move(value);
        emit(this->*changed)();
    }
    void setStatus(std::optional<std::string> status);
    void setDraft(std::optional<std::string> draft);
    void setHasKey(bool hasKey);
    void remember(std::string_view key, bool value);
    // The stored key, read on the keyring thread.
    QFuture<std::optional<std::string>> storedKey() const;
    // Saving and removing the stored key on the keyring thread: the failure's user message, or
    // nothing.
    QFuture<std::optional<std::string>> savingKey(std::string key) const;
    QFuture<std::optional<std::string>> removingKey() const;
    // A client with the key; nothing, with the status saying why, when there is none.
    std::optional<OpenAIClient> makeClient(const std::optional<std::string>& key);
    QNetworkAccessManager& session();
    // Begins a new draft streamed from the messages.
    void startStream(const OpenAIClient& client, const std::vector<PromptMessage>& messages);
    // The stream task's batches and its ending; a stream of an older draft changes nothing.
    void showBatch(std::uint64_t draft, const std::string& text);
    void endStream(std::uint64_t draft, bool cancelled, std::optional<std::string> text,
                   std::optional<std::string> failure);
    // Writes the draft into the open script after keeping its text as a version; whether it did.
    bool writeIntoOpenScript(LibraryStore& library, std::string_view label,
                             const std::function<std::string(const std::string& current)>& text);

    Services services_;
    std::string draftKey_;
    std::string model_;
    std::vector<std::string> models_;
    std::optional<std::string> status_;
    bool isWorking_ = false;
    bool hasKey_ = false;
    bool isStreaming_ = false;
    std::optional<std::string> draft_;
    std::unique_ptr<StreamTask> streamTask_;
    // Counts the drafts begun: a stream writes only into the draft it began.
    std::uint64_t draftNumber_ = 0;
};

}  // namespace quillaro
