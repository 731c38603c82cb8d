/*
 * Maps an HTTP status to a sentence for the user: a few have their own text, 500 to 599 share one,
 * and others are quoted by number.
 */
#include "quillaro/ai/OpenAIFailure.h"

#include "quillaro/ai/AITexts.h"

namespace quillaro {

std::string OpenAIFailure::message(int status) {
    switch (status) {
    case 401: return std::string(aitexts::keyRejected);
    case 403: return std::string(aitexts::modelNotAllowed);
    case 404: return std::string(aitexts::modelMissing);
    case 429: return std::string(aitexts::rateLimited);
    default: break;
    }
    // 503 gets the shared sentence; 418 falls through and has its number put between the two text
    // parts.
    if (status >= 500 && status <= 599) return std::string(aitexts::serverTrouble);
    return std::string(aitexts::otherStatusStart) + std::to_string(status) + std::string(aitexts::otherStatusEnd);
}

}  // namespace quillaro
