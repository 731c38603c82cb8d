// The key in the test environment's keyring, and the model list through the store.

#include <cstdlib>

#include <qcoro/qcorotask.h>

#include "AITestSupport.h"
#include "Command.h"
#include "KeyringStall.h"
#include "quillaro/ai/AITexts.h"

namespace quillaro::testing {
namespace {

TEST_F(AIFixture, TheKeyIsStoredTrimmedInTheKeyringAndNowhereElse) {
    AIStore& ai = open("", "");
    // A random key makes the file search below conclusive: a match can only come from this run.
    const std::string key = "sk-proj-" + Uuid::random().text();
    ai.setDraftKey("  " + key + "\n");
    QCoro::waitFor(ai.saveKey());
    EXPECT_EQ(test::SecretTool::lookup(service), key);
    EXPECT_TRUE(ai.hasKey());
    // The settings hold just a flag that a key exists, never its text.
    EXPECT_EQ(defaults.boolValue(AIStore::hasKeyKey), true);
    EXPECT_EQ(ai.draftKey(), "");
    EXPECT_EQ(ai.status(), "Key saved to your keychain.");
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const char* folder = std::getenv(variable);
        // getenv gives null for an unset variable, so this stops the test before the folder is
        // searched.
        ASSERT_NE(folder, nullptr) << variable;
        EXPECT_FALSE(anyFileHolds(folder, key)) << variable;
    }
    EXPECT_FALSE(anyFileHolds(scratch.path(), key));

    // A blank key removes the stored one.
    ai.setDraftKey(" \t\n");
    QCoro::waitFor(ai.saveKey());
    EXPECT_EQ(test::SecretTool::lookup(service), std::nullopt);
    EXPECT_FALSE(ai.hasKey());
    EXPECT_EQ(defaults.boolValue(AIStore::hasKeyKey), false);
    EXPECT_EQ(ai.status(), "Key removed.");
}

TEST_F(AIFixture, RemovingTheKeyEmptiesTheModelsButKeepsTheModel) {
    server.answer = [](const HttpRequest&, QTcpSocket& socket) {
        answerWith(socket, 200, R"({"data":[{"id":"gpt-4o"},{"id":"gpt-4o-mini"}]})");
    };
    AIStore& ai = open("sk-key", "gpt-4o");
    bool done = false;
    // The store and the flag are passed as parameters because a coroutine keeps those in its
    // frame, whereas captures would die with the temporary lambda at the end of this statement.
    // QCoro starts the task at once, and the wait below runs the event loop until it is through.
    [](AIStore& s, bool& done) -> QCoro::Task<> {
        co_await s.refreshModels();
        done = true;
    }(ai, done);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_EQ(ai.models().size(), 2u);
    QCoro::waitFor(ai.removeKey());
    EXPECT_TRUE(ai.models().empty());
    // The choice survives the key, so it is still there when another key is saved; canGenerate()
    // is false through the missing key alone.
    EXPECT_EQ(ai.model(), "gpt-4o");
    EXPECT_FALSE(ai.hasKey());
    EXPECT_FALSE(ai.canGenerate());
    EXPECT_EQ(ai.status(), "Key removed.");
    EXPECT_EQ(test::SecretTool::lookup(service), std::nullopt);
    QCoro::waitFor(ai.removeKey());  // nothing stored is no failure
    EXPECT_EQ(ai.status(), "Key removed.");
}

TEST_F(AIFixture, AFlagWithoutAKeyAsksForOne) {
    keep("", "gpt-4o");
    // Makes settings and keyring disagree: the flag claims a key that the keyring does not hold.
    defaults.set(AIStore::hasKeyKey, true);
    store = std::make_unique<AIStore>(services());
    AIStore& flagged = *store;
    // canGenerate() goes by the flag, so the missing key comes to light only once generate() needs
    // it.
    EXPECT_TRUE(flagged.canGenerate());
    QCoro::waitFor(flagged.generate("Hi", std::nullopt, ScriptIntent::write));
    EXPECT_EQ(flagged.status(), "Add an OpenAI API key in Settings → AI.");
    EXPECT_EQ(flagged.draft(), std::nullopt);
    // A key that is typed but not saved does not count: the refresh still asks for one, and no
    // request reaches the server.
    flagged.setDraftKey("typed");
    QCoro::waitFor(flagged.refreshModels());
    EXPECT_EQ(flagged.status(), "Add an OpenAI API key in Settings → AI.");
    // The failed lookup leaves the flag as it was.
    EXPECT_TRUE(flagged.hasKey());
    EXPECT_FALSE(flagged.isWorking());
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(AIFixture, ARefreshSettlesTheModelAndTellsTheCount) {
    struct Case {
        std::string chosen;
        QByteArray list;
        std::vector<std::string> models;
        std::string model;
        std::string status;
    };
    // The list comes back sorted with capitals first, so "GPT-MINI" precedes "gpt-4.1". A chosen
    // model that is still listed stays. Otherwise the first one with "mini" in its name is taken,
    // whatever its case: "gone" gives way to gpt-4o-mini, ahead of o3-mini. The row without a mini
    // settles on its one model. The last row's model is not a chat model, which leaves the list
    // empty and clears even a chosen model.
    const Case cases[] = {
        {"gpt-4o", R"({"data":[{"id":"gpt-4o"},{"id":"gpt-4o-mini"}]})", {"gpt-4o", "gpt-4o-mini"}, "gpt-4o",
         "2 models available."},
        {"gone", R"({"data":[{"id":"gpt-4o"},{"id":"o3-mini"},{"id":"gpt-4o-mini"}]})",
         {"gpt-4o", "gpt-4o-mini", "o3-mini"}, "gpt-4o-mini", "3 models available."},
        {"", R"({"data":[{"id":"gpt-4o"},{"id":"gpt-4.1"},{"id":"GPT-MINI"}]})", {"GPT-MINI", "gpt-4.1", "gpt-4o"},
         "GPT-MINI", "3 models available."},
        {"", R"({"data":[{"id":"gpt-4o"}]})", {"gpt-4o"}, "gpt-4o", "1 models available."},
        {"gpt-4o", R"({"data":[{"id":"dall-e-3"}]})", {}, "", "No chat models available for this key."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        server.answer = [&](const HttpRequest&, QTcpSocket& socket) { answerWith(socket, 200, c.list); };
        AIStore& ai = open("sk-key", c.chosen);
        // The task is kept instead of awaited: it runs up to its first wait at once, so the
        // working state can be seen before the answer arrives.
        auto refresh = ai.refreshModels();
        EXPECT_TRUE(ai.isWorking());
        EXPECT_EQ(ai.status(), "Loading models…");
        QCoro::waitFor(std::move(refresh));
        EXPECT_FALSE(ai.isWorking());
        EXPECT_EQ(ai.models(), c.models);
        EXPECT_EQ(ai.model(), c.model);
        EXPECT_EQ(defaults.stringValue(AIStore::modelKey), c.model);
        EXPECT_EQ(ai.status(), c.status);
    }

    // A failed refresh keeps what the last one found.
    AIStore& ai = *store;
    server.answer = [](const HttpRequest&, QTcpSocket& socket) { answerWith(socket, 403, "{}"); };
    // A name outside the list shows that settling happens only after a successful refresh;
    // otherwise it would be replaced here.
    ai.setModel("typed-model");
    QCoro::waitFor(ai.refreshModels());
    EXPECT_EQ(ai.status(), "This key is not allowed to use that model.");
    EXPECT_EQ(ai.model(), "typed-model");
    EXPECT_FALSE(ai.isWorking());
}

TEST_F(AIFixture, ARefreshOutlivingTheStoreWritesNothing) {
    server.answer = [](const HttpRequest&, QTcpSocket& socket) {
        // The delay leaves time to destroy the store between request and answer. With the socket
        // as the timer's context, nothing is written if the socket goes first.
        QTimer::singleShot(50, &socket, [&socket] { answerWith(socket, 200, R"({"data":[{"id":"gpt-4o"}]})"); });
    };
    open("sk-key", "");
    bool done = false;
    [](AIStore& s, bool& done) -> QCoro::Task<> {
        co_await s.refreshModels();
        done = true;
    }(*store, done);
    // The request has to be under way before the store goes, or the test would not reach the case
    // it is about.
    ASSERT_TRUE(waitUntil([&] { return server.requests.size() == 1; }));
    store.reset();
    // The coroutine must still come to its end without a store. Waiting for it also keeps done
    // alive until it has been written.
    EXPECT_TRUE(waitUntil([&] { return done; }));
    // The answer offers gpt-4o, which a refresh with a living store would have written here.
    EXPECT_EQ(defaults.stringValue(AIStore::modelKey), "");
}

// A keyring that does not answer holds none of the key's work back: each action returns at once,
// the main thread goes on answering, and the outcome comes once the keyring answers.
TEST_F(AIFixture, AStalledKeyringHoldsNothingBack) {
    // Serves both kinds of request, since the refresh row asks for the models and the generate row
    // for a streamed answer.
    server.answer = [](const HttpRequest& request, QTcpSocket& socket) {
        if (request.path == "/v1/models") {
            answerWith(socket, 200, R"({"data":[{"id":"gpt-4o"}]})");
        } else {
            replay(socket, {answerBody({"Hi"})});
        }
    };
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(AIStore&)> press;
        // The outcome as the user would see it; save and remove also look into the keyring itself.
        // They test the status first, so while it differs, the && skips a lookup that would need
        // the stalled keyring.
        std::function<bool(AIStore&)> done;
    };
    const Case cases[] = {
        {"save",
         [](AIStore& ai) {
             ai.setDraftKey("sk-new");
             return ai.saveKey();
         },
         [this](AIStore& ai) {
             return ai.status() == "Key saved to your keychain." && test::SecretTool::lookup(service) == "sk-new";
         }},
        {"remove", [](AIStore& ai) { return ai.removeKey(); },
         [this](AIStore& ai) { return ai.status() == "Key removed." && !test::SecretTool::lookup(service); }},
        {"refresh", [](AIStore& ai) { return ai.refreshModels(); },
         [](AIStore& ai) { return ai.status() == "1 models available." && !ai.isWorking(); }},
        {"generate", [](AIStore& ai) { return ai.generate("Hi", std::nullopt, ScriptIntent::write); },
         [](AIStore& ai) { return ai.isStreaming() && ai.draft() == ""; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AIStore& ai = open("sk-key", "gpt-4o");
        // The server's record grows from row to row, so the count is compared with its value
        // before the action.
        const auto requests = server.requests.size();
        // Begins once the store is open with its key and lasts until reset().
        auto stall = std::make_unique<test::KeyringStall>();
        auto pressed = c.press(ai);
        bool answered = false;
        // A zero timer fires only when the event loop turns, so it shows that the main thread is
        // not blocked in a keyring call.
        QTimer::singleShot(0, [&] { answered = true; });
        ASSERT_TRUE(waitUntil([&] { return answered; }));
        EXPECT_FALSE(pressed.isReady());
        EXPECT_FALSE(c.done(ai));
        // Without the key from the keyring no request can go out yet.
        EXPECT_EQ(server.requests.size(), requests);
        // Has to come before the wait below, which would otherwise wait for a keyring that stays
        // silent.
        stall.reset();
        QCoro::waitFor(std::move(pressed));
        EXPECT_TRUE(c.done(ai));
    }
}

// Without a Secret Service the store says why, and the key goes nowhere else. The check runs in
// a child process whose session bus does not exist.
TEST_F(AIFixture, WithoutAKeyringSavingSaysWhy) {
    // The test plays two parts: with the variable set it is the child and does the checks, without
    // it the parent that starts the child.
    if (std::getenv("QUILLARO_AI_WITHOUT_KEYRING")) {
        store = std::make_unique<AIStore>(services());
        AIStore& ai = *store;
        ai.setDraftKey("sk-nowhere-" + std::string(std::getenv("QUILLARO_AI_WITHOUT_KEYRING")));
        QCoro::waitFor(ai.saveKey());
        const std::string status = ai.status().value_or("");
        EXPECT_TRUE(status.starts_with("Could not use the keychain: ")) << status;
        // Longer than the prefix alone, so an actual reason follows it.
        EXPECT_GT(status.size(), std::string("Could not use the keychain: ").size());
        EXPECT_FALSE(ai.hasKey());
        // A failed save keeps what was typed, unlike a successful one, which empties the field.
        EXPECT_EQ(ai.draftKey(), "sk-nowhere-" + std::string(std::getenv("QUILLARO_AI_WITHOUT_KEYRING")));
        QCoro::waitFor(ai.removeKey());
        EXPECT_TRUE(ai.status().value_or("").starts_with("Could not use the keychain: "));
        // Without this return the child would go on to start a child of its own, and so on.
        return;
    }
    const std::string marker = Uuid::random().text();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto self = fs::read_symlink("/proc/self/exe").string();
    // The same test binary runs again, filtered to this one test, with a bus address that leads
    // nowhere. env adds to the inherited environment, so parent and child share the data and
    // config folders searched below.
    const auto child = test::run("env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/quillaro-no-bus "
                                 "QUILLARO_AI_WITHOUT_KEYRING=" + marker + " " + test::shellQuoted(self) +
                                 " --gtest_filter=" + info->test_suite_name() + "." + info->name() + " 2>&1");
    // gtest exits with a non-zero status when a check in the child fails; its output then explains
    // the failure here.
    EXPECT_EQ(child.status, 0) << child.output;
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        EXPECT_FALSE(anyFileHolds(std::getenv(variable), "sk-nowhere-" + marker)) << variable;
    }
}

}  // namespace
}  // namespace quillaro::testing
