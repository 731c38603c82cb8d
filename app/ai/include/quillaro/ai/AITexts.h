/*
 * Holds the wording shown to the user and sent to the model as compile-time constants, with no
 * logic of its own. Each is a view of a string literal, which lives as long as the program, so a
 * caller may keep one without owning it. Some are fragments to be joined with a number or the
 * user's script, so spaces and punctuation at their ends matter.
 */
#pragma once

#include <string_view>

// The AI writing assistant's own texts, in one place.
namespace quillaro::aitexts {

// The client's failures.
inline constexpr std::string_view missingKey = "Add an OpenAI API key in Settings → AI.";
inline constexpr std::string_view unreadableResponse = "Could not read the response from OpenAI.";
inline constexpr std::string_view keyRejected = "That API key was rejected. Check it in Settings → AI.";
inline constexpr std::string_view modelNotAllowed = "This key is not allowed to use that model.";
inline constexpr std::string_view modelMissing = "That model does not exist for this account.";
// OpenAI answers 429 both for too many requests and for a used-up quota, so one text names both
// causes.
inline constexpr std::string_view rateLimited = "Rate limited or out of credit. Try again shortly.";
inline constexpr std::string_view serverTrouble = "OpenAI is having trouble right now. Try again shortly.";
// The status number goes between the two halves: 418 gives "OpenAI returned an error (status
// 418)."
inline constexpr std::string_view otherStatusStart = "OpenAI returned an error (status ";
inline constexpr std::string_view otherStatusEnd = ").";
inline constexpr std::string_view timedOut = "The request timed out.";
// The key travels as a bearer token in an HTTP header, where a line break would end the header
// line.
inline constexpr std::string_view keyHasControlCharacter =
    "The API key contains a control character. Paste it again in Settings → AI.";
inline constexpr std::string_view addressNotSecure =
    "The OpenAI address must use https; plain http is allowed only to 127.0.0.1.";
inline constexpr std::string_view addressInvalid = "The OpenAI address is not a valid address with a host.";

// The store's status texts.
inline constexpr std::string_view chooseModel = "Choose a model in Settings → AI.";
inline constexpr std::string_view writing = "Writing…";
inline constexpr std::string_view stopped = "Stopped.";
inline constexpr std::string_view keySaved = "Key saved to your keychain.";
inline constexpr std::string_view keyRemoved = "Key removed.";
inline constexpr std::string_view loadingModels = "Loading models…";
// The leading space parts the text from the count put before it: 12 gives "12 models available."
inline constexpr std::string_view modelsAvailable = " models available.";
inline constexpr std::string_view noChatModels = "No chat models available for this key.";
// Holds only while the old text is kept before the script is written; so does the append text
// below.
inline constexpr std::string_view replaced = "Replaced. The old text was saved as a version first.";
inline constexpr std::string_view appended = "Added to the end. A version was saved first.";

// The prompts.
inline constexpr std::string_view systemPrompt =
    "You write scripts to be read aloud from a telecueline. Return only the words the presenter speaks. Never "
    "include headings, stage directions, camera notes, speaker labels, markdown, or bullet points. Write in short "
    "spoken sentences that are easy to read from a moving cueline. Spell out numbers and abbreviations the way "
    "they are said aloud.";
inline constexpr std::string_view reviseIntro = "This is the current script:";
inline constexpr std::string_view reviseInstruction = "Rewrite it following this instruction:";
inline constexpr std::string_view reviseClosing = "Return the complete revised script, not a description of the changes.";
inline constexpr std::string_view continueIntro = "This is the script so far:";
inline constexpr std::string_view continueInstruction = "Continue it following this instruction:";
// A continuation is meant to follow the script, so text repeated from it would stand there twice.
inline constexpr std::string_view continueClosing =
    "Return only the new text that comes next. Do not repeat any of the script above.";
inline constexpr std::string_view untitled = "Untitled";

}  // namespace quillaro::aitexts
