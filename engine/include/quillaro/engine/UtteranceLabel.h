#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillaro {

// The words an utterance of the script really said, for adapting to its reader.
namespace UtteranceLabel {

// Edits per heard word that an utterance may differ from the script by and still be taken as its.
inline constexpr double allowedEdits = 0.25;
// Fewer heard words fit too many places.
inline constexpr std::size_t fewestWords = 4;

// The heard words are the recogniser's dictionary entries ("the(2)", fillers such as "<sil>");
// the script's are its match tokens. When the heard words fit one run of the script within the
// allowed edits, the run's words in order: each word heard right as its heard entry, each other
// one as the script has it, the fillers where they were heard. None when they fit nowhere well
// enough, or a script word of the run is one the dictionary does not know.
std::optional<std::vector<std::string>> of(const std::vector<std::string>& heard, const std::vector<std::string>& script,
                                           const std::function<bool(const std::string&)>& known);

}  // namespace UtteranceLabel
}  // namespace quillaro
