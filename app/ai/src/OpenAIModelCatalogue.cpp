/*
 * Reduces a list of model ids to the chat models, judged by name alone: an id must start with a
 * listed prefix and contain none of the excluded words. The result is sorted, and duplicates stay.
 */
#include "quillaro/ai/OpenAIModelCatalogue.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "quillaro/core/Text.h"

namespace quillaro {

std::vector<std::string> OpenAIModelCatalogue::chatModels(const std::vector<std::string>& ids) {
    static constexpr std::array<std::string_view, 5> prefixes{"gpt", "o1", "o3", "o4", "chatgpt"};
    static constexpr std::array<std::string_view, 11> excluded{"embedding", "whisper",   "tts",        "dall-e",
                                                               "moderation", "audio",    "realtime",   "image",
                                                               "transcribe", "search",   "codex"};
    std::vector<std::string> kept;
    for (const auto& id : ids) {
        // The lower-case copy is only for matching; the id is kept in its own spelling.
        const std::string lower = text::lowercased(id);
        const bool chat = std::any_of(prefixes.begin(), prefixes.end(),
                                      [&](std::string_view p) { return lower.starts_with(p); });
        // A prefix is not enough: "gpt-4o-audio-preview" starts with "gpt" but is dropped for
        // "audio".
        const bool other = std::any_of(excluded.begin(), excluded.end(),
                                       [&](std::string_view word) { return lower.find(word) != std::string::npos; });
        if (chat && !other) kept.push_back(id);
    }
    // Byte order of UTF-8 is code point order; the ids are ASCII.
    std::sort(kept.begin(), kept.end());
    return kept;
}

}  // namespace quillaro
