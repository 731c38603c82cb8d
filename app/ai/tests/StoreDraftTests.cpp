// The store's draft over a stream in the test's hands, with the manual timeline.

#include "AITestSupport.h"
#include "quillaro/ai/AITexts.h"

namespace quillaro::testing {
namespace {

// Runs the store without a server: its stream service is replaced by one that hands out streams
// the test feeds, finishes or fails itself. Time moves only when piece() advances the manual
// timeline, which makes the batching of text predictable. After ending a stream a test calls
// turn(), so that the store can take the ending before anything is checked.
struct DraftFixture : AIFixture {
    // Each generate gets the next stream of the test's own.
    std::vector<std::shared_ptr<ScriptStream>> streams;
    // The messages of each request that got as far as opening a stream, in step with streams.
    std::vector<std::vector<PromptMessage>> asked;

    AIStore& openFaked(const std::string& key = "sk-test-key", const std::string& model = "gpt-4o-mini") {
        // Key and model are put in place before the store is built. Assigning the new store
        // destroys the previous one, so references from an earlier openFaked() are dead
        // afterwards.
        keep(key, model);
        auto s = services();
        s.stream = [this](const OpenAIClient&, const std::vector<PromptMessage>& messages, const std::string&) {
            asked.push_back(messages);
            streams.push_back(std::make_shared<ScriptStream>());
            return streams.back();
        };
        store = std::make_unique<AIStore>(s);
        return *store;
    }
    // A piece arriving after `seconds` more of uptime, taken by the store.
    void piece(const std::string& text, double seconds = 0.05) {
        // Time moves before the text arrives, so the store already sees the later time when it
        // decides whether to show the batch.
        timeline->advanceSeconds(seconds);
        streams.back()->yield(text);
        spin(std::chrono::milliseconds(5));
    }
    void turn() { spin(std::chrono::milliseconds(20)); }
};

TEST_F(DraftFixture, PiecesFiftyMillisecondsApartArriveTwoAtATimeWithAFinalFlush) {
    AIStore& ai = openFaked();
    int changes = 0;
    QObject::connect(&ai, &AIStore::draftChanged, [&] { ++changes; });
    QCoro::waitFor(ai.generate(" Hi ", std::string("Old"), ScriptIntent::revise));
    // An empty draft differs from nullopt: the answer has begun but has no text to show yet.
    EXPECT_EQ(ai.draft(), "");
    EXPECT_TRUE(ai.isStreaming());
    EXPECT_EQ(ai.status(), "Writing…");
    ASSERT_EQ(asked.size(), 1u);
    // Index 1 is the user message, after the system one. The 28 characters are the frame's first
    // line with its line feed.
    EXPECT_EQ(asked[0][1].content.substr(0, 28), "This is the current script:\n");

    const std::pair<std::string, std::string> seen[] = {
        {"a", ""}, {"b", "ab"}, {"c", "ab"}, {"d", "abcd"}, {"e", "abcd"},
    };
    // Each piece adds 0.05 s. "a" waits at 0.05, "b" brings the total to 0.10 and shows both, and
    // the same happens with "c" and "d". "e" is still waiting when the stream finishes, so the
    // ending has to flush it.
    for (const auto& [text, draft] : seen) {
        piece(text);
        EXPECT_EQ(ai.draft(), draft) << text;
    }
    streams.back()->finish();
    turn();
    EXPECT_EQ(ai.draft(), "abcde");
    EXPECT_FALSE(ai.isStreaming());
    EXPECT_EQ(ai.status(), std::nullopt);
    EXPECT_EQ(changes, 4);  // empty, two batches, the final flush
}

TEST_F(DraftFixture, StopKeepsPendingTextDiscardDropsIt) {
    AIStore& ai = openFaked();
    QCoro::waitFor(ai.generate("Hi", std::nullopt, ScriptIntent::write));
    piece("pending");
    EXPECT_EQ(ai.draft(), "");
    ai.stop();
    EXPECT_TRUE(streams.back()->ended());  // the request is cancelled with it
    EXPECT_EQ(ai.status(), "Stopped.");
    // The status is checked again after the loop has run, because the stream's ending arrives late
    // and must not clear "Stopped.".
    turn();
    EXPECT_EQ(ai.draft(), "pending");
    EXPECT_EQ(ai.status(), "Stopped.");

    QCoro::waitFor(ai.generate("Hi", std::nullopt, ScriptIntent::write));
    piece("dropped");
    ai.discard();
    turn();
    EXPECT_EQ(ai.draft(), std::nullopt);
    EXPECT_EQ(ai.status(), std::nullopt);
    EXPECT_FALSE(ai.isStreaming());

    // Stopped before any text: no draft.
    QCoro::waitFor(ai.generate("Hi", std::nullopt, ScriptIntent::write));
    // The draft was the empty string up to here; stopping turns it back into nullopt, so no blank
    // draft is left behind.
    ai.stop();
    turn();
    EXPECT_EQ(ai.draft(), std::nullopt);
    EXPECT_EQ(ai.status(), "Stopped.");
}

TEST_F(DraftFixture, AStoppedStreamsLateEndingLeavesTheNewDraftAlone) {
    AIStore& ai = openFaked();
    QCoro::waitFor(ai.generate("First", std::nullopt, ScriptIntent::write));
    piece("old pending");
    ai.stop();
    // The second request starts before turn() lets the first stream's ending through. That ending
    // must neither put "old pending" into the new draft nor mark it as finished.
    QCoro::waitFor(ai.generate("Second", std::nullopt, ScriptIntent::write));
    turn();
    EXPECT_EQ(ai.draft(), "");
    EXPECT_TRUE(ai.isStreaming());
    EXPECT_EQ(ai.status(), "Writing…");
    // A full second is well past the batching interval, so a single piece shows at once.
    piece("new", 1.0);
    EXPECT_EQ(ai.draft(), "new");
    streams.back()->finish();
    turn();
    EXPECT_EQ(ai.draft(), "new");
    EXPECT_EQ(ai.status(), std::nullopt);
}

TEST_F(DraftFixture, EditsWaitUntilTheDraftStopsStreaming) {
    AIStore& ai = openFaked();
    QCoro::waitFor(ai.generate("Hi", std::nullopt, ScriptIntent::write));
    piece("streamed", 1.0);
    // Ignored while pieces still arrive; the same call is accepted after the ending below.
    ai.editDraft("typed meanwhile");
    EXPECT_EQ(ai.draft(), "streamed");
    streams.back()->finish();
    turn();
    ai.editDraft("edited");
    EXPECT_EQ(ai.draft(), "edited");
}

TEST_F(DraftFixture, EndingsAndFailuresAsTheUserSeesThem) {
    struct Case {
        std::string name;
        std::vector<std::string> pieces;
        std::optional<OpenAIError> failure;
        std::optional<std::string> draft;
        std::optional<std::string> status;
    };
    // "Part" arrives after 0.05 s and is still waiting when the failure comes, so the row also
    // shows that a failure flushes pending text. The last row runs on the same store and must end
    // without a draft, not with the earlier "Part".
    const Case cases[] = {
        {"no text at all", {}, std::nullopt, std::nullopt, std::nullopt},
        {"failure after text", {"Part"}, OpenAIError::transport("Connection closed"), "Part", "Connection closed"},
        {"failure before text", {}, OpenAIError::http(401), std::nullopt,
         "That API key was rejected. Check it in Settings → AI."},
    };
    AIStore& ai = openFaked();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QCoro::waitFor(ai.generate("Hi", std::nullopt, ScriptIntent::write));
        for (const auto& p : c.pieces) piece(p);
        if (c.failure) {
            streams.back()->fail(*c.failure);
        } else {
            streams.back()->finish();
        }
        turn();
        EXPECT_EQ(ai.draft(), c.draft);
        EXPECT_EQ(ai.status(), c.status);
        EXPECT_FALSE(ai.isStreaming());
    }
}

TEST_F(DraftFixture, GenerateNeedsAKeyAModelAndNoDraftStreaming) {
    AIStore& ai = openFaked("", "gpt-4o-mini");
    QCoro::waitFor(ai.generate("Hi", std::nullopt, ScriptIntent::write));
    EXPECT_EQ(ai.status(), "Add an OpenAI API key in Settings → AI.");
    EXPECT_EQ(ai.draft(), std::nullopt);

    // This replaces the store, so ai must not be used from here on.
    AIStore& withoutModel = openFaked("sk-key", "");
    EXPECT_FALSE(withoutModel.canGenerate());
    QCoro::waitFor(withoutModel.generate("Hi", std::nullopt, ScriptIntent::write));
    EXPECT_EQ(withoutModel.status(), "Choose a model in Settings → AI.");

    AIStore& streaming = openFaked();
    QCoro::waitFor(streaming.generate("Hi", std::nullopt, ScriptIntent::write));
    piece("text", 1.0);
    QCoro::waitFor(streaming.generate("Again", std::nullopt, ScriptIntent::write));
    // One stream in total: neither the two refused requests above nor the second one during
    // streaming opened its own.
    EXPECT_EQ(streams.size(), 1u);
    EXPECT_EQ(streaming.draft(), "text");
}

TEST_F(DraftFixture, AStreamOutlivingTheStoreWritesNothing) {
    openFaked();
    QCoro::waitFor(store->generate("Hi", std::nullopt, ScriptIntent::write));
    piece("text", 1.0);
    auto stream = streams.back();
    // The stream is still owned by the test, so the store's destructor has to end it; dropping the
    // store's own reference would not be enough.
    store.reset();
    EXPECT_TRUE(stream->ended());
    stream->yield("late");
    turn();  // the ending finds no store, and nothing crashes
}

}  // namespace
}  // namespace quillaro::testing
