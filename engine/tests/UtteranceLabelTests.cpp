// Which words an utterance of the script said, from what the recogniser heard.

#include <gtest/gtest.h>

#include <sstream>

#include "quillaro/engine/UtteranceLabel.h"

namespace quillaro {
namespace {

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

const auto script = split("when you pause the text waits for you when you skip ahead it finds you again");

TEST(UtteranceLabel, TheScriptsRunIsLabelledWithTheHeardPronunciationsAndFillers) {
    struct Case {
        const char* heard;
        const char* label;  // "" for none
    };
    for (const auto& c : std::vector<Case>{
             // Heard right: the heard entries, fillers where they were.
             {"the text(2) <sil> waits for(3) you", "the text(2) <sil> waits for(3) you"},
             // A word heard wrong, and one missed: the script's words in their place.
             {"the test waits for you when <sil> skip ahead", "the text waits for you when <sil> you skip ahead"},
             // A word the script does not have there is left out.
             {"it finds um you again", "it finds you again"},
             // Too far from any run of the script, or too short to place.
             {"the rest of the day was quiet", ""},
             {"for you", ""},
         }) {
        const auto label = UtteranceLabel::of(split(c.heard), script, [](const std::string&) { return true; });
        if (*c.label == '\0') {
            EXPECT_FALSE(label.has_value()) << c.heard;
        } else {
            ASSERT_TRUE(label.has_value()) << c.heard;
            EXPECT_EQ(*label, split(c.label)) << c.heard;
        }
    }
}

TEST(UtteranceLabel, AScriptWordTheDictionaryLacksLeavesTheUtteranceUnlabelled) {
    const auto known = [](const std::string& word) { return word != "text"; };
    EXPECT_FALSE(UtteranceLabel::of(split("the test waits for you"), script, known).has_value());
    // Heard right, it has the heard pronunciation.
    EXPECT_TRUE(UtteranceLabel::of(split("the text waits for you"), script, known).has_value());
}

}  // namespace
}  // namespace quillaro
