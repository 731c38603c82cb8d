/*
 * Checks the steps that turn a streamed answer into draft text, with no server involved, along
 * with the filter for model names and the sentences for failed requests. LineSplitter takes the
 * bytes as they are read and hands whole lines to a callback, StreamParser turns one line into an
 * event, and DraftBatches holds pieces back until enough time has passed. The splitter and the
 * batches carry state from call to call, so reads and pieces go in by order of arrival, and
 * finish() or flush() comes last to release what is still held. The tests share no state.
 */
#include <gtest/gtest.h>

#include "quillaro/ai/DraftBatches.h"
#include "quillaro/ai/LineSplitter.h"
#include "quillaro/ai/OpenAIFailure.h"
#include "quillaro/ai/OpenAIModelCatalogue.h"
#include "quillaro/ai/StreamParser.h"

namespace quillaro {
namespace {

// Each line is judged alone, and a broken one gives an ignore event instead of an error. Text
// comes from the first choice's delta, yet the other choices must be well formed too.
TEST(StreamParserTest, DataLinesTheMarkerAndEverythingElse) {
    const auto content = [](std::string text) { return StreamEvent::content(std::move(text)); };
    struct Case {
        std::string line;
        StreamEvent event;
    };
    // White space is trimmed around the line and never inside the text: the second case is padded
    // with tabs and spaces and still yields a content of one space. "data:" must be in lower case
    // with its colon, while the space after it may be missing.
    const Case cases[] = {
        {R"(data: {"choices":[{"delta":{"content":"Hi"}}]})", content("Hi")},
        {"\t  data:{\"choices\":[{\"delta\":{\"content\":\" \"}}]}  \t", content(" ")},
        {R"(data: {"choices":[{"delta":{"content":"\nCafé 🎬 \r\n"}}],"id":"x"})", content("\nCafé 🎬 \r\n")},
        {"data: [DONE]", StreamEvent::done()},
        {"data:[DONE]", StreamEvent::done()},
        {"  data: [DONE]\t", StreamEvent::done()},
        {"data: [DONE] more", StreamEvent::ignore()},
        {R"(DATA: {"choices":[{"delta":{"content":"Hi"}}]})", StreamEvent::ignore()},
        {R"(data {"choices":[{"delta":{"content":"Hi"}}]})", StreamEvent::ignore()},
        {": keep-alive", StreamEvent::ignore()},
        {"event: message", StreamEvent::ignore()},
        {"", StreamEvent::ignore()},
        {"data:", StreamEvent::ignore()},
        {"data:   ", StreamEvent::ignore()},
        {"data: {not json", StreamEvent::ignore()},
        {R"(data: {"error":{"message":"quota","type":"insufficient_quota"}})", StreamEvent::ignore()},
        {R"(data: {"choices":[]})", StreamEvent::ignore()},
        {R"(data: {"choices":[{"delta":{}}]})", StreamEvent::ignore()},
        {R"(data: {"choices":[{"delta":{"content":null}}]})", StreamEvent::ignore()},
        {R"(data: {"choices":[{"delta":{"content":""}}]})", StreamEvent::ignore()},
        {R"(data: {"choices":[{"index":0}]})", StreamEvent::ignore()},
        {R"(data: {"choices":[{"delta":{"content":7}}]})", StreamEvent::ignore()},
        // The second choice is never looked at, but a choice without a delta spoils the chunk.
        {R"(data: {"choices":[{"delta":{}},{"delta":{"content":"no"}}]})", StreamEvent::ignore()},
        {R"(data: {"choices":[{"delta":{"content":"A"}},{"delta":{"content":"B"}}]})", content("A")},
        {R"(data: {"choices":[{"delta":{"content":"A"}},{"index":1}]})", StreamEvent::ignore()},
        {R"(data: {"choices":[{"delta":{"content":"A"}},3]})", StreamEvent::ignore()},
        {R"(data: {"choices":{"0":{"delta":{"content":"A"}}}})", StreamEvent::ignore()},
        {R"(data: {"choices":[{"delta":{"content":["A"]}}]})", StreamEvent::ignore()},
        {R"(data: {"choices":[{"delta":{"content":"A"}}]} trailing)", StreamEvent::ignore()},
        {R"(data: [{"choices":[{"delta":{"content":"A"}}]}])", StreamEvent::ignore()},
        {R"(data: {"choices":[{"delta":{"content":"line\nbreak \u00e9"}}]})", content("line\nbreak é")},
        // Members elsewhere that look like the ones read are not read.
        {R"(data: {"x":{"choices":[{"delta":{"content":"no"}}]},"choices":[{"delta":{"content":"yes",)"
         R"("extra":{"content":"no"}},"logprobs":{"delta":5}}]})",
         content("yes")},
        // A member given twice counts as its last value, as in a decoded object.
        {R"(data: {"choices":[{"delta":{"content":"A","content":"B"}}]})", content("B")},
        {R"(data: {"choices":[{"delta":{"content":"A"},"delta":1}]})", StreamEvent::ignore()},
        {R"(data: {"choices":[],"choices":[{"delta":{"content":"late"}}]})", content("late")},
    };
    // The cases have no names, so a failure prints the line itself, and the remaining ones still
    // run.
    for (const auto& c : cases) EXPECT_EQ(StreamParser::event(c.line), c.event) << c.line;
}

// Names of the gpt, chatgpt and o-series models are kept whatever their case, unless a part such
// as tts, realtime, image, search or codex marks another use. Starting with "o" is not enough:
// omni-moderation-latest is dropped. Nothing is merged, so gpt-4o comes out twice as it went in.
TEST(OpenAIModelCatalogueTest, KeepsChatModelsSortedByCharacterCode) {
    const std::vector<std::string> ids{"gpt-4o-mini",       "chatgpt-4o-latest",       "GPT-4",
                                       "gpt-4o-mini-tts",   "gpt-4o-realtime-preview", "gpt-image-1",
                                       "gpt-4o-transcribe", "gpt-4o-search-preview",   "gpt-4o-audio-preview",
                                       "gpt-5-codex",       "text-embedding-3-small",  "omni-moderation-latest",
                                       "dall-e-3",          "whisper-1",               "gpt-4o",
                                       "gpt-4.1",           "o3-mini",                 "o1",
                                       "o4-mini",           "gpt-4o",                  "O1-Preview"};
    // Capitals have lower codes than small letters, so GPT-4 and O1-Preview lead, ahead of
    // chatgpt. The full stop (46) sorts before "o" (111), which puts gpt-4.1 ahead of gpt-4o, and
    // a name precedes the longer ones that begin with it.
    EXPECT_EQ(OpenAIModelCatalogue::chatModels(ids),
              (std::vector<std::string>{"GPT-4", "O1-Preview", "chatgpt-4o-latest", "gpt-4.1", "gpt-4o", "gpt-4o",
                                        "gpt-4o-mini", "o1", "o3-mini", "o4-mini"}));
    EXPECT_TRUE(OpenAIModelCatalogue::chatModels({}).empty());
}

TEST(OpenAIFailureTest, EachStatusHasItsSentence) {
    // The pairs sit at the edges of the ranges. 500 and 599 share the server sentence, while 499
    // and 600 on either side fall back to the one that quotes the number, as does a redirect such
    // as 302.
    const std::pair<int, std::string> cases[] = {
        {401, "That API key was rejected. Check it in Settings → AI."},
        {403, "This key is not allowed to use that model."},
        {404, "That model does not exist for this account."},
        {429, "Rate limited or out of credit. Try again shortly."},
        {500, "OpenAI is having trouble right now. Try again shortly."},
        {599, "OpenAI is having trouble right now. Try again shortly."},
        {418, "OpenAI returned an error (status 418)."},
        {600, "OpenAI returned an error (status 600)."},
        {302, "OpenAI returned an error (status 302)."},
        {499, "OpenAI returned an error (status 499)."},
    };
    for (const auto& [status, message] : cases) EXPECT_EQ(OpenAIFailure::message(status), message) << status;
}

// Every way of cutting the body into reads gives the same lines.
TEST(LineSplitterTest, LinesEndAtEachKindOfBreakWhereverTheReadsEnd) {
    // Mixes the three kinds of break. \r\n is a single one, so \r\n\r\n after the first line gives
    // one empty line and not three. The body ends without a break, so "last" comes out of finish()
    // alone.
    const std::string body = "data: café 🎬\r\n\r\nsecond\rthird\n\nfourth\r\n: keep-alive\rlast";
    const std::vector<std::string> expected{"data: café 🎬", "", "second", "third", "", "fourth", ": keep-alive", "last"};
    // The cuts count bytes, not characters, so they also fall inside é, inside the emoji and
    // between \r and \n.
    for (std::size_t cut = 0; cut <= body.size(); ++cut) {
        // Starting at the first cut makes the middle read empty at times, and an empty read after
        // a \r must not make the splitter forget that a \n may follow. Steps of three keep the 59
        // bytes to 630 pairs of cuts instead of 1,830.
        for (std::size_t second = cut; second <= body.size(); second += 3) {
            // A new splitter for every pair, because it carries unfinished lines and characters
            // over from one read to the next.
            LineSplitter splitter;
            std::vector<std::string> lines;
            const auto keep = [&](const std::string& line) { lines.push_back(line); };
            splitter.feed(std::string_view(body).substr(0, cut), keep);
            splitter.feed(std::string_view(body).substr(cut, second - cut), keep);
            splitter.feed(std::string_view(body).substr(second), keep);
            splitter.finish(keep);
            ASSERT_EQ(lines, expected) << "reads cut at " << cut << " and " << second;
        }
    }
}

TEST(LineSplitterTest, IllFormedBytesAreReplacedAndOverlongLinesFail) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    const auto keep = [&](const std::string& line) { lines.push_back(line); };
    // 0xFF and 0xFE occur nowhere in UTF-8, and each becomes one replacement character. 0xC3 opens
    // a character of two bytes that the next read could complete, so it can be given up only when
    // finish() says nothing more will come.
    splitter.feed("ok \xff\xfe end\nhalf \xc3", keep);
    splitter.finish(keep);
    EXPECT_EQ(lines, (std::vector<std::string>{"ok \uFFFD\uFFFD end", "half \uFFFD"}));

    LineSplitter longLines;
    const std::string megabyte(LineSplitter::maximumLine, 'x');
    // Both splitters report into the same list, so the lines of the first one are removed before
    // the next count.
    lines.clear();
    longLines.feed(megabyte + "\n", keep);  // exactly the limit is still a line
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), LineSplitter::maximumLine);
    // The count starts anew after a break, so another full line's worth is accepted. The next byte
    // throws within feed() itself, without waiting for a break or for finish().
    longLines.feed(megabyte, keep);
    EXPECT_THROW(longLines.feed("y", keep), LineTooLongError);
}

TEST(DraftBatchesTest, PiecesComeOutAtMostEveryIntervalAndTheRestAtTheEnd) {
    // The time given here starts the first interval: 10.05 is too early and 10.10 is late enough.
    // From then on it runs from the last release and not from the last piece, so "d" at 10.20
    // releases "c" as well, though "c" came just 0.05 before.
    DraftBatches batches(10.0);
    EXPECT_FALSE(batches.add("a", 10.05));
    EXPECT_TRUE(batches.add("b", 10.10));
    // text() is the whole draft released so far, not merely the latest batch.
    EXPECT_EQ(batches.text(), "ab");
    EXPECT_FALSE(batches.add("c", 10.15));
    EXPECT_TRUE(batches.add("d", 10.20));
    EXPECT_FALSE(batches.add("e", 10.25));
    // "e" was added but is still held back, so it is missing here until flush() releases it.
    EXPECT_EQ(batches.text(), "abcd");
    EXPECT_TRUE(batches.flush());
    EXPECT_EQ(batches.text(), "abcde");
    // With nothing held back flush() reports false, so a caller can tell that there is no change
    // to show.
    EXPECT_FALSE(batches.flush());
    EXPECT_TRUE(DraftBatches(0).add("at once", 5.0));
}

}  // namespace
}  // namespace quillaro
