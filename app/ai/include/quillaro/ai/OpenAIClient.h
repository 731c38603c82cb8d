#pragma once

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "quillaro/ai/OpenAIError.h"
#include "quillaro/ai/PromptMessage.h"
#include "quillaro/ai/ScriptStream.h"

class QNetworkAccessManager;

namespace quillaro {

// The chat models a key may use, and one streamed chat completion, over the OpenAI API. A plain
// value: each call builds its request anew, and calls share only the session. Requests go only
// to the base address (redirects are not followed) and carry the key as a bearer token; neither
// the key nor the texts are logged.
struct OpenAIClient {
    using Error = OpenAIError;

    std::string key;
    QNetworkAccessManager* session;
    QUrl base;  // the configured base address, the same for every client

    OpenAIClient(std::string key, QNetworkAccessManager& session);

    // The chat models of the key. Throws OpenAIError: missingKey for a blank key (nothing is
    // sent), transport for a refused address or key, a failed request or an unreadable answer,
    // http for a status outside 200 to 299.
    QCoro::Task<std::vector<std::string>> availableModels() const;
    // The answer's text pieces as they arrive; the request starts at once. The stream ends with
    // the server's end marker; an answer that stops before it, a time-out or a failed request
    // fail the stream after the pieces already yielded. Aborting or dropping the stream cancels
    // the request.
    std::shared_ptr<ScriptStream> scriptStream(const std::vector<PromptMessage>& messages,
                                               const std::string& model) const;

    // The body of a streamed chat completion: model, messages, stream, in that order.
    static std::string requestBody(const std::vector<PromptMessage>& messages, const std::string& model);
    // The session every store shares: 120 s without data fail a request, redirects are not
    // followed. Made on first use on the main thread.
    static QNetworkAccessManager& sharedSession();
    // A session like the shared one with another idle time-out.
    static std::unique_ptr<QNetworkAccessManager> makeSession(std::chrono::milliseconds idleTimeout);
    static constexpr std::chrono::seconds idleTimeout{120};
};

}  // namespace quillaro
