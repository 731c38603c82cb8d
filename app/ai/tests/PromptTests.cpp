/*
 * Pins the text rules behind a generate request: the intent names, the two messages built from a
 * prompt, the suggested prompts and the title taken from a text. Nothing here opens a store, a
 * keyring or a connection; the tests call functions directly and compare what comes back with
 * literal text. The prompt and title tests run from tables, so a new edge case is a new row.
 * Comparisons are exact down to line feeds, so a change of wording has to be made here as well.
 */
#include <gtest/gtest.h>

#include "quillaro/ai/ScriptIntent.h"
#include "quillaro/ai/ScriptPromptBuilder.h"
#include "quillaro/ai/ScriptSuggestions.h"
#include "quillaro/ai/ScriptTitle.h"

namespace quillaro {
namespace {

TEST(ScriptIntentTest, RawValuesTitlesAndTheOpenScript) {
    // The order is checked too: continuation has to stay at index 2, so a case inserted before it
    // fails here.
    const auto cases = allCases<ScriptIntent>();
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(rawValue(cases[2]), "continuation");
    EXPECT_EQ(title(ScriptIntent::continuation), "Continue");
    EXPECT_EQ(title(ScriptIntent::write), "Write");
    EXPECT_EQ(title(ScriptIntent::revise), "Revise");
    EXPECT_FALSE(usesExistingScript(ScriptIntent::write));
    EXPECT_TRUE(usesExistingScript(ScriptIntent::revise));
    EXPECT_TRUE(usesExistingScript(ScriptIntent::continuation));
    for (auto intent : cases) EXPECT_EQ(fromRawValue<ScriptIntent>(rawValue(intent)), intent);
    // Lookup is exact. A title, a padded raw value and the empty string give nullopt instead of
    // the nearest match, and "continue" fails because the raw value is "continuation".
    for (const char* raw : {"Continue", "continue", "Write", "", "write "}) {
        EXPECT_EQ(fromRawValue<ScriptIntent>(raw), std::nullopt) << raw;
    }
}

TEST(ScriptPromptBuilderTest, TheUserMessageFramesTheTrimmedScriptOnlyWhenTheIntentUsesIt) {
    const std::string system(ScriptPromptBuilder::system());
    // Just the opening, the ending and the absence of line feeds are fixed, so the middle of the
    // system text can be reworded without touching this test.
    EXPECT_TRUE(system.starts_with("You write scripts to be read aloud from a telecueline. ")) << system;
    EXPECT_TRUE(system.ends_with("the way they are said aloud.")) << system;
    EXPECT_EQ(system.find('\n'), std::string::npos);

    struct Case {
        std::string prompt;
        std::optional<std::string> existing;
        ScriptIntent intent;
        std::string user;
    };
    // Long enough to stand out in the message if the write intent let it through; its row expects
    // the bare "Intro".
    const std::string longScript(5000, 'x');
    // The frame appears when the intent uses the script and the script holds more than whitespace;
    // otherwise the user message is the trimmed prompt alone. Trimming touches only the ends, so
    // the \r\n between the two lines of the crème brûlée script survives. An empty prompt still
    // gets the frame, with nothing between its blank lines.
    const Case cases[] = {
        {"  A café intro ☕\r\n", std::nullopt, ScriptIntent::write, "A café intro ☕"},
        {"Intro", longScript, ScriptIntent::write, "Intro"},
        {"Shorter", std::string(" \n\r\n\t "), ScriptIntent::revise, "Shorter"},
        {"More", std::nullopt, ScriptIntent::continuation, "More"},
        {"\nMake it warmer 🙂 ", std::string("\n\nHello crème brûlée.\r\nSecond line.\n\n"), ScriptIntent::revise,
         "This is the current script:\n\nHello crème brûlée.\r\nSecond line.\n\nRewrite it following this "
         "instruction:\n\nMake it warmer 🙂\n\nReturn the complete revised script, not a description of the changes."},
        {"Add a close", std::string("Hi."), ScriptIntent::continuation,
         "This is the script so far:\n\nHi.\n\nContinue it following this instruction:\n\nAdd a close\n\nReturn only "
         "the new text that comes next. Do not repeat any of the script above."},
        {"", std::string("Hi."), ScriptIntent::revise,
         "This is the current script:\n\nHi.\n\nRewrite it following this instruction:\n\n\n\nReturn the complete "
         "revised script, not a description of the changes."},
        {"   ", std::nullopt, ScriptIntent::write, ""},
    };
    for (const auto& c : cases) {
        const auto messages = ScriptPromptBuilder::messages(c.prompt, c.existing, c.intent);
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0], (PromptMessage{"system", system}));
        EXPECT_EQ(messages[1], (PromptMessage{"user", c.user})) << c.prompt;
    }
}

TEST(ScriptSuggestionsTest, EachIntentHasItsListInOrder) {
    using List = std::vector<std::string_view>;
    // Copied into a vector so that whole lists are compared, order and length included.
    const auto list = [](ScriptIntent i) {
        const auto s = ScriptSuggestions::forIntent(i);
        return List(s.begin(), s.end());
    };
    EXPECT_EQ(list(ScriptIntent::write), (List{"A 60-second intro for my channel", "A short product walkthrough",
                                               "A thank-you message to customers"}));
    EXPECT_EQ(list(ScriptIntent::revise), (List{"Make it shorter", "Make it warmer and more personal",
                                                "Simpler words, shorter sentences", "Tighten the opening"}));
    EXPECT_EQ(list(ScriptIntent::continuation),
              (List{"Add a call to action", "Close with a memorable line", "Add an example"}));
}

TEST(ScriptTitleTest, FirstLineShortenedAtAWordInCharactersTheUserSees) {
    const std::string tenLetters = "abcdefghij";
    // Six ten-letter words and five spaces make 65 characters. The 48th falls inside the fifth
    // word, so the title goes back to the end of the fourth: 4 × 10 + 3 spaces = 43.
    std::string sixWords;
    for (int i = 0; i < 6; ++i) sixWords += (i ? " " : "") + tenLetters;
    const std::string fortyEight(48, 'a');
    // 44 + 1 + 4 = 49 characters, one too many, so the whole last word goes and not just its last
    // letter.
    const std::string fortyNine = std::string(44, 'b') + " cccc";
    std::string accented;  // 49 characters, 98 bytes: "é" five times per word
    for (int i = 0; i < 8; ++i) accented += (i ? " " : "") + std::string("ééééé");
    accented += " é";
    struct Case {
        std::string text;
        std::string title;
    };
    // Leading line feeds are skipped, but a line of blanks counts as the first line and gives the
    // fallback even with words below it. Without a space to go back to, the cut falls at the limit
    // itself, as with the 60 z's. The accented row loses three bytes, a space and a two-byte é.
    const Case cases[] = {
        {"", "Untitled"},
        {"\n\n  \n", "Untitled"},
        {"   \nWords later", "Untitled"},
        {"\n\n  Hello  there  \nSecond", "Hello  there"},
        {sixWords, sixWords.substr(0, 43)},
        {std::string(60, 'z'), std::string(48, 'z')},
        {fortyEight, fortyEight},
        {fortyNine, std::string(44, 'b')},
        {accented, accented.substr(0, accented.size() - 3)},
        {"👩‍👩‍👧‍👦 family\nnext", "👩‍👩‍👧‍👦 family"},
        // A carriage return and line feed are one character, not a line feed: no cut there.
        {"First\r\nSecond", "First\r\nSecond"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptTitle::from(c.text, 48), c.title) << c.text;
    // The limit counts whole emoji, each four bytes in UTF-8, so two of the three remain.
    EXPECT_EQ(ScriptTitle::from("🙂🙂🙂", 2), "🙂🙂");
    EXPECT_EQ(ScriptTitle::fallback(), "Untitled");
}

}  // namespace
}  // namespace quillaro
