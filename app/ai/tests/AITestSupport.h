#pragma once

// The AI store over its real neighbours: a keyring item of the test's own in the test
// environment's keyring, a settings document in a scratch folder, a session of the test's own,
// a manual timeline, and the local HTTP server standing in for the API.

#include <QNetworkAccessManager>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EnvironmentFixture.h"
#include "FilesScratch.h"
#include "SecretTool.h"
#include "StoreTestSupport.h"
#include "quillaro/ai/AIStore.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/testing/LocalHttpServer.h"
#include "quillaro/platform/Json.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro::testing {

// The server's base address, as the build setting's override.
inline void pointAt(test::ScopedEnvironment& environment, const LocalHttpServer& server) {
    environment.set("QUILLARO_OPENAI_BASE_URL", server.address().toStdString() + "/v1");
}

// Whether any file under the folder holds the text.
inline bool anyFileHolds(const std::filesystem::path& folder, const std::string& text) {
    if (!std::filesystem::exists(folder)) return false;
    return test::run("grep -rlF " + test::shellQuoted(text) + " " + test::shellQuoted(folder.string()) + " 2>/dev/null")
               .status == 0;
}

// One streamed chunk's line as the API writes it, with the text as its first choice's delta.
inline QByteArray chunkLine(const std::string& text) {
    Json chunk = Json::object();
    chunk["id"] = "chatcmpl-test";
    chunk["object"] = "chat.completion.chunk";
    chunk["model"] = "gpt-4o-mini";
    Json delta = Json::object();
    delta["content"] = text;
    Json choice = Json::object();
    choice["index"] = 0;
    choice["delta"] = delta;
    choice["finish_reason"] = nullptr;
    chunk["choices"] = Json::array({choice});
    return QByteArray::fromStdString("data: " + json::dump(chunk) + "\n\n");
}

// A recorded answer: the opening role chunk, the pieces, the closing chunk and the end marker.
inline QByteArray answerBody(const std::vector<std::string>& pieces) {
    QByteArray body =
        R"(data: {"id":"chatcmpl-test","object":"chat.completion.chunk","choices":[{"index":0,"delta":{"role":"assistant","content":""},"finish_reason":null}]})"
        "\n\n";
    for (const auto& piece : pieces) body += chunkLine(piece);
    body += R"(data: {"id":"chatcmpl-test","object":"chat.completion.chunk","choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})"
            "\n\n";
    return body + "data: [DONE]\n\n";
}

// Writes the bytes one part per turn of the event loop, as chunks of a chunked body after a 200
// head, then closes the body unless `end` is false.
inline void replay(QTcpSocket& socket, QList<QByteArray> parts, bool end = true) {
    socket.write(LocalHttpServer::head(200, {{"Content-Type", "text/event-stream"}, {"Transfer-Encoding", "chunked"}}));
    auto next = std::make_shared<std::function<void()>>();
    *next = [target = QPointer<QTcpSocket>(&socket), parts, end, next, at = 0]() mutable {
        if (!target) return;
        if (at == parts.size()) {
            if (end) target->write("0\r\n\r\n");
            next.reset();  // the chain ends; nothing holds it any more
            return;
        }
        target->write(LocalHttpServer::chunk(parts[at++]));
        target->flush();
        QTimer::singleShot(0, target, [n = next] { (*n)(); });
    };
    QTimer::singleShot(0, &socket, [next] { (*next)(); });
}

// A JSON body with a status, closed after it.
inline void answerWith(QTcpSocket& socket, int status, const QByteArray& body,
                       QList<QPair<QByteArray, QByteArray>> headers = {}) {
    using Header = QPair<QByteArray, QByteArray>;
    headers.append(Header("Content-Type", "application/json"));
    headers.append(Header("Content-Length", QByteArray::number(body.size())));
    socket.write(LocalHttpServer::head(status, headers) + body);
}

struct AIWorld {
    AIWorld() { pointAt(environment, server); }
    ~AIWorld() {
        store.reset();
        test::SecretTool::clear(service);
    }

    AIStore::Services services() {
        AIStore::Services s;
        s.keys = APIKeyStore(service);
        s.defaults = &defaults;
        s.timeline = timeline;
        s.session = session.get();
        return s;
    }
    // A stored key (none when empty) and a chosen model, for the next store.
    void keep(const std::string& key, const std::string& model) {
        store.reset();
        if (key.empty()) {
            APIKeyStore(service).remove();
        } else {
            APIKeyStore(service).save(key);
        }
        defaults.set(AIStore::modelKey, model);
        defaults.set(AIStore::hasKeyKey, !key.empty());
    }
    AIStore& open(const std::string& key = "sk-test-key", const std::string& model = "gpt-4o-mini") {
        keep(key, model);
        store = std::make_unique<AIStore>(services());
        return *store;
    }
    // Runs the event loop until the draft is no longer streaming.
    bool settled() {
        return waitUntil([&] { return !store->isStreaming(); }, std::chrono::seconds(20));
    }

    // The application comes first: the server and the session need it.
    struct Application {
        Application() { application(); }
    } app;
    ScratchFolder scratch;
    UserDefaults defaults{scratch / "config", std::string(UserDefaults::standardDomain)};
    const std::string service = "com.tovanely.Quillaro.test." + Uuid::random().text();
    LocalHttpServer server;
    test::ScopedEnvironment environment;
    std::unique_ptr<QNetworkAccessManager> session = OpenAIClient::makeSession(OpenAIClient::idleTimeout);
    std::shared_ptr<ManualTimeline> timeline = std::make_shared<ManualTimeline>();
    std::unique_ptr<AIStore> store;
};

struct AIFixture : ::testing::Test, AIWorld {};

}  // namespace quillaro::testing
