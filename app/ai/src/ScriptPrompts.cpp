/*
 * Builds the system and user messages for a request and holds the suggestions offered for each
 * intent. messages() trims the prompt and the open script, then frames both with fixed texts when
 * revising or continuing. With no script text, or when writing anew, the user message is the
 * trimmed prompt alone.
 */
#include <array>

#include "quillaro/ai/AITexts.h"
#include "quillaro/ai/ScriptPromptBuilder.h"
#include "quillaro/ai/ScriptSuggestions.h"
#include "quillaro/core/Text.h"

namespace quillaro {

namespace {

// The open script, an instruction and what to return, each part apart by a blank line.
std::string framed(std::string_view intro, std::string_view script, std::string_view instruction,
                   std::string_view prompt, std::string_view closing) {
    std::string text;
    for (std::string_view part : {intro, script, instruction, prompt}) {
        text += part;
        text += "\n\n";
    }
    // Added outside the loop, so the message does not end in a blank line.
    text += closing;
    return text;
}

}  // namespace

std::string_view ScriptPromptBuilder::system() { return aitexts::systemPrompt; }

std::vector<PromptMessage> ScriptPromptBuilder::messages(std::string_view prompt,
                                                         const std::optional<std::string>& existing,
                                                         ScriptIntent intent) {
    const std::string p = text::trimmingWhitespace(prompt);
    // A missing script and one of nothing but whitespace both become empty, and neither is framed.
    const std::string e = existing ? text::trimmingWhitespace(*existing) : std::string();
    std::string user = p;
    // Revising with a script of "  \n" fails this test and the next, so user stays the plain
    // prompt.
    if (!e.empty() && intent == ScriptIntent::revise) {
        user = framed(aitexts::reviseIntro, e, aitexts::reviseInstruction, p, aitexts::reviseClosing);
    } else if (!e.empty() && intent == ScriptIntent::continuation) {
        user = framed(aitexts::continueIntro, e, aitexts::continueInstruction, p, aitexts::continueClosing);
    }
    return {PromptMessage{"system", std::string(system())}, PromptMessage{"user", std::move(user)}};
}

// The returned span points into the static arrays below, so it stays valid after the call; plain
// local arrays would be gone by then.
std::span<const std::string_view> ScriptSuggestions::forIntent(ScriptIntent intent) {
    static constexpr std::array<std::string_view, 3> write{"A 60-second intro for my channel", "A short product walkthrough",
                                                           "A thank-you message to customers"};
    static constexpr std::array<std::string_view, 4> revise{"Make it shorter", "Make it warmer and more personal",
                                                            "Simpler words, shorter sentences", "Tighten the opening"};
    static constexpr std::array<std::string_view, 3> continuation{"Add a call to action", "Close with a memorable line",
                                                                  "Add an example"};
    switch (intent) {
    case ScriptIntent::write: return write;
    case ScriptIntent::revise: return revise;
    case ScriptIntent::continuation: return continuation;
    }
    return write;
}

}  // namespace quillaro
