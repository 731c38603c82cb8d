/*
 * Adds the focused chapter's title to the script's name; without a script or a focus the script is
 * returned unchanged.
 */
#include "quillaro/takes/RecordedScript.h"

namespace quillaro {

std::optional<RecordedScript> RecordedScript::forFocus(std::optional<RecordedScript> script,
                                                       const std::optional<ChapterFocus>& focus) {
    if (script && focus) script->name += " · " + focus->title();
    return script;
}

}  // namespace quillaro
