/*
 * Gives the script intents their raw strings and titles, and finds an intent by its raw string. A
 * new intent needs a case in both switches and a place in the allCases() array, or the lookup will
 * not find it.
 */
#include "quillaro/ai/ScriptIntent.h"

#include <array>

namespace quillaro {

std::string_view rawValue(ScriptIntent intent) {
    switch (intent) {
    case ScriptIntent::write: return "write";
    case ScriptIntent::revise: return "revise";
    case ScriptIntent::continuation: return "continuation";
    }
    // Reached only by a value that is no enumerator, such as a cast integer.
    return "write";
}

template <>
std::optional<ScriptIntent> fromRawValue<ScriptIntent>(std::string_view raw) {
    for (auto intent : allCases<ScriptIntent>()) {
        // The match is exact: "revise" is found, the title "Revise" is not.
        if (rawValue(intent) == raw) return intent;
    }
    return std::nullopt;
}

template <>
std::span<const ScriptIntent> allCases<ScriptIntent>() {
    static constexpr std::array cases{ScriptIntent::write, ScriptIntent::revise, ScriptIntent::continuation};
    return cases;
}

std::string_view title(ScriptIntent intent) {
    switch (intent) {
    case ScriptIntent::write: return "Write";
    case ScriptIntent::revise: return "Revise";
    case ScriptIntent::continuation: return "Continue";
    }
    return "Write";
}

bool usesExistingScript(ScriptIntent intent) { return intent != ScriptIntent::write; }

}  // namespace quillaro
