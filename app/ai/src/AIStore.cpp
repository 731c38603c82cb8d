// The store's state, the key and the model list.

#include "quillaro/ai/AIStore.h"

#include <QPointer>
#include <qcoro/qcorofuture.h>

#include <algorithm>

#include "StreamTask.h"
#include "quillaro/ai/AITexts.h"
#include "quillaro/core/Text.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/KeyringCall.h"
#include "quillaro/platform/Error.h"
#include "quillaro/platform/UserDefaults.h"

namespace quillaro {
namespace {

// Runs a keyring change through keyringCall and turns a thrown Error into the text to show. Here
// an empty result means success, the opposite of storedKey(), where it means there is no key to
// use.
template <class Change>
QFuture<std::optional<std::string>> keyChange(Change change) {
    // The callback owns the change and whatever it captured, because the caller's frame can be
    // gone by the time it runs.
    return keyringCall([change = std::move(change)]() -> std::optional<std::string> {
        try {
            change();
        } catch (const Error& e) {
            return e.userMessage();
        }
        return std::nullopt;
    });
}

}  // namespace

// Fills in the services left null, then restores the remembered state. The defaults must be
// settled first, since the two reads below go through them. The has-key flag comes from the
// defaults too, so construction does not wait for the keyring.
AIStore::AIStore(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {
    if (!services_.defaults) services_.defaults = &UserDefaults::standard();
    if (!services_.timeline) services_.timeline = Timeline::system();
    model_ = services_.defaults->stringValue(modelKey).value_or("");
    hasKey_ = services_.defaults->boolValue(hasKeyKey).value_or(false);
}

// Defined here, where StreamTask.h is included, because destroying the stream task's unique_ptr
// needs the complete type.
AIStore::~AIStore() = default;

void AIStore::setDraftKey(std::string key) { assign(draftKey_, std::move(key), &AIStore::draftKeyChanged); }

void AIStore::setModel(std::string model) {
    try {
        // This must come before the assign below, which moves the text out of the parameter.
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

// Stores a flag for the next start. A failed write is swallowed: the value in memory stays as it
// is, and only the remembered one is out of date.
void AIStore::remember(std::string_view key, bool value) {
    try {
        services_.defaults->set(key, value);
    } catch (const Error&) {
    }
}

// An injected session wins over the shared one. The reference passes on no ownership.
QNetworkAccessManager& AIStore::session() {
    return services_.session ? *services_.session : OpenAIClient::sharedSession();
}

// The callback takes its own copy of the key access and never captures the store, so it can finish
// after the store is gone. The two changes below follow the same rule.
QFuture<std::optional<std::string>> AIStore::storedKey() const {
    return keyringCall([keys = services_.keys] { return keys.load(); });
}

QFuture<std::optional<std::string>> AIStore::savingKey(std::string key) const {
    return keyChange([keys = services_.keys, key = std::move(key)] { keys.save(key); });
}

QFuture<std::optional<std::string>> AIStore::removingKey() const {
    return keyChange([keys = services_.keys] { keys.remove(); });
}

// Sets the missing-key status itself, so a caller that gets nothing back only has to undo its own
// state, as refreshModels() does with isWorking_.
std::optional<OpenAIClient> AIStore::makeClient(const std::optional<std::string>& key) {
    if (!key) {
        setStatus(std::string(aitexts::missingKey));
        return std::nullopt;
    }
    return OpenAIClient(*key, session());
}

// Each wait below may outlive the store: after it, nothing is touched unless the store is still
// there. The futures are made before their co_await: GCC 12 mishandles the lifetimes of
// temporaries within one.
QCoro::Task<> AIStore::saveKey() {
    const QPointer<AIStore> self(this);
    // Decided before the wait, because draftKey_ may be edited while the keyring answers.
    const bool stored = !text::trimmingWhitespace(draftKey_).empty();
    const auto saving = savingKey(draftKey_);
    const std::optional<std::string> failure = co_await saving;
    if (self.isNull()) co_return;
    // On failure the typed key stays in the draft, ready for another attempt.
    if (failure) {
        self->setStatus(failure);
        co_return;
    }
    self->setHasKey(stored);
    self->setDraftKey({});
    self->setStatus(std::string(stored ? aitexts::keySaved : aitexts::keyRemoved));
}

QCoro::Task<> AIStore::removeKey() {
    const QPointer<AIStore> self(this);
    const auto removing = removingKey();
    const std::optional<std::string> failure = co_await removing;
    if (self.isNull()) co_return;
    if (failure) {
        self->setStatus(failure);
        co_return;
    }
    self->setDraftKey({});
    self->setHasKey(false);
    // The list was fetched with the key that is now gone. The chosen model is left alone.
    self->assign(self->models_, {}, &AIStore::modelsChanged);
    self->setStatus(std::string(aitexts::keyRemoved));
}

// Reads the key, fetches the list, then settles the chosen model. Once isWorking_ is set, each
// return with the store still alive has to clear it, or the working state would stay on.
QCoro::Task<> AIStore::refreshModels() {
    const QPointer<AIStore> self(this);
    assign(isWorking_, true, &AIStore::isWorkingChanged);
    setStatus(std::string(aitexts::loadingModels));
    const auto reading = storedKey();
    const std::optional<std::string> key = co_await reading;
    if (self.isNull()) co_return;
    auto client = self->makeClient(key);
    if (!client) {
        self->assign(self->isWorking_, false, &AIStore::isWorkingChanged);
        co_return;
    }
    std::vector<std::string> list;
    // Held until the check for a vanished store has passed, so the catch block does not touch the
    // store.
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
    // A choice that is still listed is kept. Otherwise the first id containing "mini" wins, then
    // the first id, then an empty string. With a list of "a", "b-mini" and "c" and a stored choice
    // of "old", the model becomes "b-mini".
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
