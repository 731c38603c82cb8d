/*
 * Turns the reason a request failed into the text its exception carries, by testing which
 * alternative the reason holds: a status, a transport message, or else the missing key.
 */
#include "quillaro/ai/OpenAIError.h"

#include "quillaro/ai/AITexts.h"
#include "quillaro/ai/OpenAIFailure.h"

namespace quillaro {

namespace {

std::string description(const OpenAIError::Reason& reason) {
    if (const auto* http = std::get_if<OpenAIError::Http>(&reason)) return OpenAIFailure::message(http->status);
    if (const auto* transport = std::get_if<OpenAIError::Transport>(&reason)) return transport->message;
    return std::string(aitexts::missingKey);
}

}  // namespace

// The base is built before reason_, so description() reads the reason before the move takes it.
OpenAIError::OpenAIError(Reason reason) : Error(description(reason)), reason_(std::move(reason)) {}

}  // namespace quillaro
