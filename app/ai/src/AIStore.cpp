// The store's state, the key and the model list.

#include "quillaro/ai/AIStore.h"

#include <QPointer>

#include <algorithm>

#include "StreamTask.h"
#include "quillaro/ai/AITexts.h"
#include "quillaro/core/Text.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/platform/UserDefaults.h"

namespace quillaro {

AIStore::AIStore(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {
    if (!services_.defaults) services_.defaults = &UserDefaults::standard();
    if (!services_.timeline) services_.timeline = Timeline::system();
    model_ = services_.defaults->stringValue(modelKey).value_or("");
    hasKey_ = services_.defaults->boolValue(hasKeyKey).value_or(false);
}

AIStore::~AIStore() = default;

void AIStore::setDraftKey(std::string key) { assign(draftKey_, std::move(key), &AIStore::draftKeyChanged); }

void AIStore::setModel(std::string model) {
    try {
        services_.defaults->set(modelKey, model);
    } catch (const Error&) {
        // The choice still holds for this run; the settings document reports its own trouble.
    }
    assign(model_, std::move(model), &AIStore::modelChanged);
}

void AIStore::setStatus(std::optional<std::string> status) {
    assign(status_, std::move(status), &AIStore::statusChanged);
}

void AIStore::setDraft(std::optional<std::string> draft) { assign(draft_, std::move(draft), &AIStore::draftChanged); }

void AIStore::setHasKey(bool hasKey) {
    assign(hasKey_, hasKey, &AIStore::hasKeyChanged);
    remember(hasKeyKey, hasKey);
}

void AIStore::remember(std::string_view key, bool value) {
    try {
        services_.defaults->set(key, value);
    } catch (const Error&) {
    }
}

QNetworkAccessManager& AIStore::session() {
    return services_.session ? *services_.session : OpenAIClient::sharedSession();
}

std::optional<OpenAIClient> AIStore::makeClient() {
    const auto key = services_.keys.load();
    if (!key) {
        setStatus(std::string(aitexts::missingKey));
        return std::nullopt;
    }
    return OpenAIClient(*key, session());
}

void AIStore::saveKey() {
    try {
        services_.keys.save(draftKey_);
    } catch (const Error& e) {
        setStatus(e.userMessage());
        return;
    }
    const bool stored = !text::trimmingWhitespace(draftKey_).empty();
    setHasKey(stored);
    setDraftKey({});
    setStatus(std::string(stored ? aitexts::keySaved : aitexts::keyRemoved));
}

void AIStore::removeKey() {
    try {
        services_.keys.remove();
    } catch (const Error& e) {
        setStatus(e.userMessage());
        return;
    }
    setDraftKey({});
    setHasKey(false);
    assign(models_, {}, &AIStore::modelsChanged);
    setStatus(std::string(aitexts::keyRemoved));
}

QCoro::Task<> AIStore::refreshModels() {
    auto client = makeClient();
    if (!client) co_return;
    assign(isWorking_, true, &AIStore::isWorkingChanged);
    setStatus(std::string(aitexts::loadingModels));
    // The wait may outlive the store: after it, nothing is touched unless the store is still there.
    const QPointer<AIStore> self(this);
    std::vector<std::string> list;
    std::optional<std::string> failure;
    try {
        list = co_await client->availableModels();
    } catch (const OpenAIError& e) {
        failure = e.userMessage();
    }
    if (self.isNull()) co_return;
    if (failure) {
        self->setStatus(std::move(failure));
        self->assign(self->isWorking_, false, &AIStore::isWorkingChanged);
        co_return;
    }
    self->assign(self->models_, list, &AIStore::modelsChanged);
    if (self->model_.empty() || std::find(list.begin(), list.end(), self->model_) == list.end()) {
        const auto mini = std::find_if(list.begin(), list.end(),
                                       [](const std::string& id) { return id.find("mini") != std::string::npos; });
        self->setModel(mini != list.end() ? *mini : list.empty() ? std::string() : list.front());
    }
    self->setStatus(list.empty() ? std::string(aitexts::noChatModels)
                                 : std::to_string(list.size()) + std::string(aitexts::modelsAvailable));
    self->assign(self->isWorking_, false, &AIStore::isWorkingChanged);
}

}  // namespace quillaro
