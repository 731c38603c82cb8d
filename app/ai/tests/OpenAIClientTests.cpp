// The client's requests as the local server receives them, and the model list's answers.

#include <qcoro/qcorotask.h>

#include "AITestSupport.h"
#include "quillaro/ai/AITexts.h"
#include "quillaro/ai/OpenAIAddress.h"

namespace quillaro::testing {
namespace {

// Turns the client's coroutines into blocking calls: each helper starts one, which runs up to its
// first suspension, then turns the event loop until the coroutine has left its result in the
// helper's locals.
struct ClientFixture : AIFixture {
    // The model list's outcome: the ids, or the failure.
    std::variant<std::vector<std::string>, OpenAIError> models(const std::string& key) {
        // The outer optional tells a call still under way from one that has ended, whether with
        // ids or with a failure.
        std::optional<std::variant<std::vector<std::string>, OpenAIError>> outcome;
        // The lambda captures nothing, since the temporary closure is gone while the coroutine is
        // suspended; what it needs comes as parameters, and the client is copied or moved into the
        // coroutine's own frame.
        [](OpenAIClient client, auto& into) -> QCoro::Task<> {
            try {
                into = co_await client.availableModels();
            } catch (const OpenAIError& e) {
                into = e;
            }
        }(OpenAIClient(key, *session), outcome);
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, std::chrono::seconds(20)));
        return outcome.value_or(OpenAIError::transport("no outcome"));
    }
    // Everything a stream gives until it ends: its pieces and its failure.
    std::pair<std::vector<std::string>, std::optional<OpenAIError>> drain(std::shared_ptr<ScriptStream> stream) {
        std::vector<std::string> pieces;
        std::optional<OpenAIError> failure;
        // A stream may end with neither pieces nor a failure, so its end needs a flag of its own.
        bool ended = false;
        [](std::shared_ptr<ScriptStream> s, auto& pieces, auto& failure, bool& ended) -> QCoro::Task<> {
            try {
                while (auto piece = co_await s->next()) pieces.push_back(*piece);
            } catch (const OpenAIError& e) {
                // Pieces received before the failure are kept, so a test can check both.
                failure = e;
            }
            ended = true;
        }(std::move(stream), pieces, failure, ended);
        EXPECT_TRUE(waitUntil([&] { return ended; }, std::chrono::seconds(20)));
        return {pieces, failure};
    }
    static const std::vector<PromptMessage>& messages() {
        // The quotes, line break, accented letter and emoji make the body check cover JSON
        // escaping and UTF-8 as well.
        static const std::vector<PromptMessage> list{{"system", "Be brief."}, {"user", "Say \"hi\" to Zoë 👋\n"}};
        return list;
    }
};

TEST_F(ClientFixture, TheStreamPostsTheBodyInItsOrderWithTheKeyAsBearer) {
    // The whole answer goes out as a single part, so the client has to split the lines itself. The
    // body also holds an opening chunk with empty content and a closing one with none; neither may
    // appear among the pieces.
    server.answer = [](const HttpRequest&, QTcpSocket& socket) { replay(socket, {answerBody({"Hi", " there"})}); };
    const auto [pieces, failure] = drain(OpenAIClient("sk-abc 123", *session).scriptStream(messages(), "gpt-4o-mini"));
    EXPECT_EQ(pieces, (std::vector<std::string>{"Hi", " there"}));
    EXPECT_FALSE(failure.has_value());

    // An assertion rather than an expectation, because the next line reads the first request.
    ASSERT_EQ(server.requests.size(), 1);
    const HttpRequest& request = server.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/chat/completions");
    // The space inside the key must arrive unchanged.
    EXPECT_EQ(request.header("Authorization"), "Bearer sk-abc 123");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // Comparing text rather than parsed JSON fixes the member order and the escaping: quotes and
    // the line break are escaped, while the accented letter and the emoji stay as they are.
    EXPECT_EQ(request.body.toStdString(),
              R"({"model":"gpt-4o-mini","messages":[{"role":"system","content":"Be brief."},)"
              R"({"role":"user","content":"Say \"hi\" to Zoë 👋\n"}],"stream":true})");
}

TEST_F(ClientFixture, TheModelListIsFetchedWithTheKeyAndFiltered) {
    server.answer = [](const HttpRequest&, QTcpSocket& socket) {
        answerWith(socket, 200,
                   R"({"object":"list","data":[{"id":"whisper-1","owned_by":"x"},{"id":"gpt-4o"},{"id":"gpt-4.1-mini"}]})");
    };
    // The speech model is dropped, and the two left come in the opposite order to the server's. If
    // the call failed instead, std::get would throw and fail the test.
    EXPECT_EQ(std::get<0>(models("sk-key")), (std::vector<std::string>{"gpt-4.1-mini", "gpt-4o"}));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].method, "GET");
    EXPECT_EQ(server.requests[0].path, "/v1/models");
    EXPECT_EQ(server.requests[0].header("Authorization"), "Bearer sk-key");
    EXPECT_TRUE(server.requests[0].body.isEmpty());
}

TEST_F(ClientFixture, TheModelListsAnswersBecomeIdsOrTheirFailure) {
    const auto transport = [](std::string_view text) { return OpenAIError::transport(std::string(text)); };
    struct Case {
        int status;
        QByteArray body;
        std::variant<std::vector<std::string>, OpenAIError> outcome;
    };
    // An empty list is a success, but a missing list or one entry without an id makes the whole
    // answer unreadable. The last case has a readable list under status 500, which shows that the
    // status decides before the body.
    const Case cases[] = {
        {200, R"({"data":[]})", std::vector<std::string>{}},
        {200, R"({"data":[{"id":"o1"},{"id":"tts-1"}],"object":"list"})", std::vector<std::string>{"o1"}},
        {200, R"({"object":"list"})", transport(aitexts::unreadableResponse)},
        {200, R"({"data":[{"name":"gpt-4o"}]})", transport(aitexts::unreadableResponse)},
        {200, "not json", transport(aitexts::unreadableResponse)},
        {401, R"({"error":{"message":"Incorrect API key provided: sk-key"}})", OpenAIError::http(401)},
        {500, R"({"data":[{"id":"gpt-4o"}]})", OpenAIError::http(500)},
    };
    for (const auto& c : cases) {
        // The handler refers to the current case, which is sound because models() waits for the
        // answer before the loop moves on.
        server.answer = [&](const HttpRequest&, QTcpSocket& socket) { answerWith(socket, c.status, c.body); };
        const auto outcome = models("sk-key");
        EXPECT_EQ(outcome, c.outcome) << c.body.toStdString();
        if (const auto* failure = std::get_if<OpenAIError>(&outcome)) {
            EXPECT_EQ(std::string(failure->what()).find("Incorrect"), std::string::npos);  // the body is never shown
        }
    }
}

TEST_F(ClientFixture, NothingIsSentWithoutAKeyWithABadKeyOrToARefusedAddress) {
    // A key of nothing but whitespace counts as missing, not as malformed.
    EXPECT_EQ(std::get<1>(models(" \n\t")), OpenAIError::missingKey());
    // A line break within the key would end the Authorization header early, so the key is refused
    // before a request is made.
    EXPECT_EQ(std::get<1>(models("sk-a\r\nX-Injected: 1")),
              OpenAIError::transport(std::string(aitexts::keyHasControlCharacter)));
    // The stream applies the same rule to a tab, and its refusal comes out of next() like other
    // stream failures.
    EXPECT_EQ(drain(OpenAIClient("sk-a\tb", *session).scriptStream(messages(), "m")).second,
              OpenAIError::transport(std::string(aitexts::keyHasControlCharacter)));

    // The placeholder takes the test server's port, so a request to localhost could show up in the
    // server's list. The https address has no host, and there the port merely fills the query.
    const std::pair<QString, std::string_view> refused[] = {
        {QStringLiteral("http://localhost:%1/v1"), aitexts::addressNotSecure},
        {QStringLiteral("http://127.0.0.2:%1/v1"), aitexts::addressNotSecure},
        {QStringLiteral("ftp://127.0.0.1:%1/v1"), aitexts::addressNotSecure},
        {QStringLiteral("https:///v1?%1"), aitexts::addressInvalid},
    };
    for (const auto& [address, reason] : refused) {
        // Both clients below are built after this change, so each round tests its own address.
        environment.set("QUILLARO_OPENAI_BASE_URL", address.arg(server.serverPort()).toStdString());
        const auto expected = OpenAIError::transport(std::string(reason));
        EXPECT_EQ(std::get<1>(models("sk-key")), expected) << address.toStdString();
        EXPECT_EQ(drain(OpenAIClient("sk-key", *session).scriptStream(messages(), "m")).second, expected);
    }
    // This one check covers the bad keys and the refused addresses above: all of them failed
    // without a request reaching the server.
    EXPECT_TRUE(server.requests.isEmpty());

    // Allowed: https with a host, and the base address's own path kept.
    EXPECT_EQ(OpenAIAddress::refusal(QUrl("https://api.openai.com/v1")), std::nullopt);
    // The base ends in a slash, yet the joined address must not have a doubled one.
    EXPECT_EQ(OpenAIAddress::endpoint(QUrl("https://example.test/v1/"), "chat/completions"),
              QUrl("https://example.test/v1/chat/completions"));
}

TEST_F(ClientFixture, ARedirectIsAStatusAndItsTargetHearsNothing) {
    // A second server plays the redirect's target, so a followed redirect would be recorded there.
    LocalHttpServer target;
    server.answer = [&](const HttpRequest& request, QTcpSocket& socket) {
        answerWith(socket, 302, "{}", {{"Location", (target.address() + QString::fromUtf8(request.path)).toUtf8()}});
    };
    EXPECT_EQ(std::get<1>(models("sk-key")), OpenAIError::http(302));
    EXPECT_EQ(drain(OpenAIClient("sk-key", *session).scriptStream(messages(), "m")).second, OpenAIError::http(302));
    // Leaves time for a late request to arrive before the counts are read.
    spin(std::chrono::milliseconds(100));
    // One request from the model list and one from the stream; a repeated attempt would raise the
    // count.
    EXPECT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(target.requests.isEmpty());
}

TEST_F(ClientFixture, TheDefaultAddressIsTheAPIsOwn) {
    // Removes the override that the fixture's constructor set. Only the client's base is read
    // here, so nothing is sent to the real service.
    environment.set("QUILLARO_OPENAI_BASE_URL", std::nullopt);
    EXPECT_EQ(OpenAIClient("k", *session).base, QUrl("https://api.openai.com/v1"));
}

}  // namespace
}  // namespace quillaro::testing
