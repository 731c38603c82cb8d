// Drafts written through the real store from answers the local server replays, as the user sees
// them: the draft and the status once the stream is over.

#include "AITestSupport.h"
#include "quillaro/ai/AITexts.h"
#include "quillaro/ai/LineSplitter.h"

namespace quillaro::testing {
namespace {

using Answer = LocalHttpServer::Answer;

// The bytes of a body cut into reads at the given offsets.
QList<QByteArray> cutAt(const QByteArray& body, std::initializer_list<qsizetype> offsets) {
    // The offsets count from the start of the body and must ascend, since each part runs from the
    // previous offset to the next. For 8 bytes cut at 2 and 5 the parts hold 2, 3 and 3 bytes.
    // There is one part more than there are offsets, and joined in order they give the body again.
    QList<QByteArray> parts;
    qsizetype from = 0;
    for (qsizetype at : offsets) {
        parts.append(body.mid(from, at - from));
        from = at;
    }
    parts.append(body.mid(from));
    return parts;
}

// The returned handler outlives this call, so it holds the code by value. The message in the body
// appears in none of the expected statuses: the sentence comes from the code alone.
Answer status(int code) {
    return [code](const HttpRequest&, QTcpSocket& socket) {
        answerWith(socket, code, R"({"error":{"message":"Something went wrong","type":"server_error"}})");
    };
}

// The cases run one after another against the fixture's server. A missing draft is not the same as
// an empty one here: the optionals are compared as they are, so an expected nullopt fails on "".
TEST_F(AIFixture, EachAnswerEndsInTheDraftAndStatusTheUserSees) {
    // A recorded answer with CRLF breaks, a keep-alive comment, and reads that split a character
    // and a line break.
    QByteArray recorded = answerBody({"Hello", " wörld", " 👋", "\n\nBye."});
    // Runs before the prefix is added, whose breaks are CRLF already and would otherwise become
    // \r\r\n. Both changes move the bytes, so the offsets below are taken afterwards. The text's
    // own breaks are escaped inside the JSON and stay bare \n in the draft.
    recorded.replace("\n", "\r\n");
    recorded.prepend(": keep-alive\r\n\r\n");
    // "ö" takes two bytes in UTF-8, so one byte past its start lies in its middle.
    const qsizetype umlaut = recorded.indexOf("ö") + 1;
    // The emoji takes four bytes, so this read ends with half of it.
    const qsizetype emoji = recorded.indexOf("👋") + 2;
    // Falls between \r and \n, which must still count as one break. The search starts at the emoji
    // so that the offsets ascend, as cutAt() needs.
    const qsizetype crlf = recorded.indexOf("\r\n", emoji) + 1;

    // Pieces of 14 to 18 bytes, about 56,000 of them, with characters of two and three bytes in
    // each. The expected text grows along with them, and its size in bytes ends the loop.
    std::vector<std::string> many;
    std::string manyText;
    for (int i = 0; manyText.size() < 1'000'000; ++i) {
        many.push_back("piece " + std::to_string(i) + " é✓ ");
        manyText += many.back();
    }

    struct Case {
        std::string name;
        Answer answer;
        std::optional<std::string> draft;
        std::optional<std::string> status;
    };
    // The handlers that capture by reference use the locals above, so they may run only while this
    // test is waiting inside the loop.
    const Case cases[] = {
        {"a normal answer",
         [&](const HttpRequest&, QTcpSocket& socket) { replay(socket, cutAt(recorded, {umlaut, emoji, crlf})); },
         "Hello wörld 👋\n\nBye.", std::nullopt},
        {"malformed lines are skipped and nothing is read after the marker",
         [](const HttpRequest&, QTcpSocket& socket) {
             // mid(6) leaves off as many bytes as "data: " has. The JSON after "DATA: " and "data
             // " is therefore sound, and the wrong prefix alone must make the line be skipped. The
             // last chunk travels in the same read as the marker, so it does reach the client and
             // still must not show.
             replay(socket, {"data: {not json\n", "DATA: " + chunkLine("no").mid(6), "data " + chunkLine("no").mid(6),
                             R"(data: {"error":{"message":"x"}})" "\n", chunkLine("kept"), "data: {\"choices\":[]}\n",
                             "data:[DONE]\n" + chunkLine(" after")});
         },
         "kept", std::nullopt},
        {"an answer without the marker ends as a whole one",
         [](const HttpRequest&, QTcpSocket& socket) { replay(socket, {chunkLine("Half a"), chunkLine(" draft")}); },
         "Half a draft", std::nullopt},
        {"a 1 MB answer in thousands of pieces",
         [&](const HttpRequest&, QTcpSocket& socket) { replay(socket, {answerBody(many)}); }, manyText, std::nullopt},
        {"a line over 1 MiB fails the answer after its pieces",
         [](const HttpRequest&, QTcpSocket& socket) {
             // No line break ever follows, so the failure has to come from the length alone, while
             // the line is still arriving. The piece before it stays in the draft.
             replay(socket, {chunkLine("Before"), "data: " + QByteArray(qsizetype(LineSplitter::maximumLine), 'x')},
                    false);
         },
         "Before", std::string(aitexts::unreadableResponse)},
        {"an error object with status 200 leaves nothing",
         [](const HttpRequest&, QTcpSocket& socket) {
             // Escapes mean nothing in a raw literal, so the line breaks come from an ordinary
             // literal joined to it. The error object counts as no piece, and the marker then ends
             // an answer without text: neither a draft nor a status is left.
             replay(socket, {R"(data: {"error":{"message":"quota"}})" "\n\ndata: [DONE]\n\n"});
         },
         std::nullopt, std::nullopt},
        {"401", status(401), std::nullopt, "That API key was rejected. Check it in Settings → AI."},
        {"404", status(404), std::nullopt, "That model does not exist for this account."},
        {"418", status(418), std::nullopt, "OpenAI returned an error (status 418)."},
        {"500", status(500), std::nullopt, "OpenAI is having trouble right now. Try again shortly."},
        {"599", status(599), std::nullopt, "OpenAI is having trouble right now. Try again shortly."},
        {"600", status(600), std::nullopt, "OpenAI returned an error (status 600)."},
        {"429 with Retry-After",
         [](const HttpRequest&, QTcpSocket& socket) {
             answerWith(socket, 429, R"({"error":{"message":"Rate limit"}})", {{"Retry-After", "1"}});
         },
         std::nullopt, "Rate limited or out of credit. Try again shortly."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the count at the end of the round belongs to this case. The new answer
        // must be in place before generate() sends its request.
        server.requests.clear();
        server.answer = c.answer;
        AIStore& ai = open();
        // generate() finishes once the draft has begun, not once it is written: the next two
        // checks still find it streaming. The end is waited for with settled().
        QCoro::waitFor(ai.generate("Write it", std::nullopt, ScriptIntent::write));
        EXPECT_TRUE(ai.isStreaming());
        EXPECT_EQ(ai.status(), "Writing…");
        ASSERT_TRUE(settled());
        // What the user sees; a draft of that size is compared without printing it.
        EXPECT_TRUE(ai.draft() == c.draft) << ai.draft().value_or("(none)").substr(0, 200);
        EXPECT_EQ(ai.status(), c.status);
        // A second request could reach the server only while events are processed, so the loop is
        // kept running for a moment before the count.
        spin(std::chrono::milliseconds(50));
        EXPECT_EQ(server.requests.size(), 1);  // never retried
    }
}

// The chunked encoding is what tells a cut from an end. An answer that merely lacks the marker
// ends as a whole one, but here the connection closes inside a chunk whose length was announced.
TEST_F(AIFixture, ACutConnectionFailsTheDraftAfterItsPieces) {
    // The socket is carried out of the handler so that the test decides when bytes are sent and
    // when the connection drops. A QPointer turns null should the socket be deleted.
    QPointer<QTcpSocket> answering;
    server.answer = [&](const HttpRequest&, QTcpSocket& socket) {
        socket.write(LocalHttpServer::head(200, {{"Transfer-Encoding", "chunked"}}));
        answering = &socket;
    };
    AIStore& ai = open();
    QCoro::waitFor(ai.generate("Write it", std::nullopt, ScriptIntent::write));
    ASSERT_TRUE(waitUntil([&] { return !answering.isNull(); }));
    answering->write(LocalHttpServer::chunk(chunkLine("First") + chunkLine(" part")) +
                     "64\r\ndata: {\"cho");  // then a chunk of 100 bytes, cut after a few
    // Cut once the client has read the pieces: closed at once, the end can reach Qt with the bytes,
    // and it may take the answer as whole.
    ASSERT_TRUE(waitUntil([&] {
        // Pieces are shown in batches by the clock. Moving it on at every check means the interval
        // has passed whenever the pieces arrive.
        timeline->advanceSeconds(1);
        return ai.draft().value_or("").starts_with("First");
    }));
    // The wait above is content with "First" alone, so this gives " part" time to be read before
    // the cut.
    spin(std::chrono::milliseconds(100));
    answering->disconnectFromHost();
    ASSERT_TRUE(settled());
    EXPECT_EQ(ai.draft(), "First part");
    EXPECT_EQ(ai.status(), "Connection closed");  // Qt's own words for the cut
}

TEST_F(AIFixture, AnAnswerThatFallsSilentTimesOut) {
    // Set before open() and generate(), so that the short limit already holds for this request.
    session = OpenAIClient::makeSession(std::chrono::milliseconds(300));
    server.answer = [](const HttpRequest&, QTcpSocket& socket) { replay(socket, {chunkLine("Only this")}, false); };
    AIStore& ai = open();
    QCoro::waitFor(ai.generate("Write it", std::nullopt, ScriptIntent::write));
    ASSERT_TRUE(settled());
    EXPECT_EQ(ai.draft(), "Only this");
    EXPECT_EQ(ai.status(), "The request timed out.");
}

TEST_F(AIFixture, StopClosesTheConnectionAndKeepsTheTextSoFar) {
    QPointer<QTcpSocket> answering;
    server.answer = [&](const HttpRequest&, QTcpSocket& socket) {
        socket.write(LocalHttpServer::head(200, {{"Transfer-Encoding", "chunked"}}));
        answering = &socket;
    };
    AIStore& ai = open();
    QCoro::waitFor(ai.generate("Write it", std::nullopt, ScriptIntent::write));
    // generate() may finish before the request has reached the server, so the socket has to be
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return !answering.isNull(); }));
    // The piece comes a while after the start, so it is shown at once.
    timeline->advanceSeconds(1);
    answering->write(LocalHttpServer::chunk(chunkLine("So far")));
    ASSERT_TRUE(waitUntil([&] { return ai.draft() == "So far"; }));
    // stop() takes effect within the call: streaming and status are checked with no events
    // processed in between.
    ai.stop();
    EXPECT_FALSE(ai.isStreaming());
    EXPECT_EQ(ai.status(), "Stopped.");
    EXPECT_TRUE(waitUntil([&] { return server.closed == 1; }));
    // The aborted request may still report its end. That must not put a connection error over
    // "Stopped." or change the text, so both are checked again after a pause.
    spin(std::chrono::milliseconds(50));
    EXPECT_EQ(ai.draft(), "So far");
    EXPECT_EQ(ai.status(), "Stopped.");
}

TEST_F(AIFixture, NothingLogsTheKeyThePromptOrTheAnswer) {
    // Qt takes a plain function pointer as its message handler, so the lambda can capture nothing.
    // It reaches the list because the list is static.
    static std::vector<std::string> logged;
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        logged.push_back(text.toStdString());
    });
    server.answer = [](const HttpRequest&, QTcpSocket& socket) { replay(socket, {answerBody({"Secret answer"})}); };
    AIStore& ai = open("sk-never-logged");
    QCoro::waitFor(ai.generate("A secret prompt", std::nullopt, ScriptIntent::write));
    ASSERT_TRUE(settled());
    ai.stop();
    qInstallMessageHandler(previous);
    // Shows that the answer really came through, without which the search of the log would prove
    // little.
    EXPECT_EQ(ai.draft(), "Secret answer");
    for (const auto& line : logged) {
        for (const char* secret : {"sk-never-logged", "A secret prompt", "Secret answer"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace quillaro::testing
