/*
 * Talks to the OpenAI API: it lists the chat models and opens streamed completions. Both paths
 * check the key and address with refusal() before request() builds the authorised request. They
 * report trouble differently: the model list throws OpenAIError from its coroutine, while
 * scriptStream() returns a stream that has already failed. The session is borrowed by pointer and
 * must outlive the requests.
 */
#include "quillaro/ai/OpenAIClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <algorithm>

#include "OpenAIStreamReader.h"
#include "quillaro/ai/AITexts.h"
#include "quillaro/ai/OpenAIAddress.h"
#include "quillaro/ai/OpenAIModelCatalogue.h"
#include "quillaro/core/Text.h"
#include "quillaro/platform/Json.h"

namespace quillaro {

namespace {

// Why nothing may be sent with this key to this address, or nothing when it may.
std::optional<OpenAIError> refusal(const OpenAIClient& client) {
    const bool control = std::any_of(client.key.begin(), client.key.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and wrongly count as below
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
    // A line break inside would end the header and let the rest of the key pass as headers.
    if (control) return OpenAIError::transport(std::string(aitexts::keyHasControlCharacter));
    if (auto reason = OpenAIAddress::refusal(client.base)) return OpenAIError::transport(*reason);
    return std::nullopt;
}

QNetworkRequest request(const OpenAIClient& client, std::string_view path) {
    QNetworkRequest request(OpenAIAddress::endpoint(client.base, path));
    // The key must not follow a redirect to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(client.key));
    return request;
}

// The coroutine can resume from within the reply's finished signal, where deleting the reply
// outright would be unsafe.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// Takes the client by value, so the coroutine keeps its own copy across the wait. Errors thrown
// here surface where the caller awaits the task.
QCoro::Task<std::vector<std::string>> fetchModels(OpenAIClient client) {
    if (text::trimmingWhitespace(client.key).empty()) throw OpenAIError::missingKey();
    if (auto refused = refusal(client)) throw *refused;
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(client.session->get(request(client, "models")));
    co_await qCoro(reply.get(), &QNetworkReply::finished);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Checked before error(), because Qt also reports HTTP failures as network errors and the
    // status code would be lost. Redirects are not followed, so a 302 ends here as http(302).
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) throw OpenAIError::http(status.toInt());
    // A transfer timeout aborts the reply, which can show up as a cancelled operation.
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
        throw OpenAIError::transport(std::string(aitexts::timedOut));
    }
    if (reply->error() != QNetworkReply::NoError) throw OpenAIError::transport(reply->errorString().toStdString());

    const QByteArray body = reply->readAll();
    // With exceptions turned off, a malformed body gives a discarded value, which fails the
    // is_object() test below.
    const Json list = Json::parse(std::string_view(body.constData(), std::size_t(body.size())), nullptr, false);
    const auto unreadable = [] { return OpenAIError::transport(std::string(aitexts::unreadableResponse)); };
    if (!list.is_object() || !list.contains("data") || !list["data"].is_array()) throw unreadable();
    std::vector<std::string> ids;
    for (const Json& entry : list["data"]) {
        // One malformed entry rejects the whole list instead of being skipped.
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) throw unreadable();
        ids.push_back(entry["id"].get<std::string>());
    }
    co_return OpenAIModelCatalogue::chatModels(ids);
}

}  // namespace

OpenAIClient::OpenAIClient(std::string key, QNetworkAccessManager& session)
    : key(std::move(key)), session(&session), base(OpenAIAddress::configured()) {}

QCoro::Task<std::vector<std::string>> OpenAIClient::availableModels() const { return fetchModels(*this); }

// Does not throw for a refused request or a body that cannot be written: the caller gets a failed
// stream and handles it like any other.
std::shared_ptr<ScriptStream> OpenAIClient::scriptStream(const std::vector<PromptMessage>& messages,
                                                         const std::string& model) const {
    auto stream = std::make_shared<ScriptStream>();
    if (auto refused = refusal(*this)) {
        stream->fail(*refused);
        return stream;
    }
    QNetworkRequest post = request(*this, "chat/completions");
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    std::string body;
    try {
        body = requestBody(messages, model);
    } catch (const JsonError& e) {
        stream->fail(OpenAIError::transport(e.userMessage()));
        return stream;
    }
    QNetworkReply* reply = session->post(post, QByteArray::fromStdString(body));
    new OpenAIStreamReader(reply, *stream);
    return stream;
}

std::string OpenAIClient::requestBody(const std::vector<PromptMessage>& messages, const std::string& model) {
    Json body = Json::object();
    body["model"] = model;
    Json list = Json::array();
    for (const auto& message : messages) {
        Json entry = Json::object();
        entry["role"] = message.role;
        entry["content"] = message.content;
        list.push_back(std::move(entry));
    }
    body["messages"] = std::move(list);
    body["stream"] = true;
    return json::dump(body);
}

// The timeout counts time without any data, not the total, so a long answer that keeps arriving is
// not cut off.
std::unique_ptr<QNetworkAccessManager> OpenAIClient::makeSession(std::chrono::milliseconds idle) {
    auto session = std::make_unique<QNetworkAccessManager>();
    session->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    session->setTransferTimeout(int(idle.count()));
    return session;
}

QNetworkAccessManager& OpenAIClient::sharedSession() {
    static QNetworkAccessManager* shared = [] {
        QNetworkAccessManager* session = makeSession(idleTimeout).release();
        // The application owns the session, so it is destroyed with the application and not during
        // static destruction. The first call therefore needs an existing QCoreApplication.
        session->setParent(QCoreApplication::instance());
        return session;
    }();
    return *shared;
}

}  // namespace quillaro
