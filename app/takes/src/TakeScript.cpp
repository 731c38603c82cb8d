/*
 * Adds the focused chapter to a script's name, as in "Talk · Weather"; without either it changes
 * nothing.
 */
#include "quillaro/takes/TakeScript.h"

namespace quillaro {

std::optional<TakeScript> TakeScript::forFocus(std::optional<TakeScript> script,
                                               const std::optional<ChapterFocus>& focus) {
    if (script && focus) script->name += " · " + focus->title();
    return script;
}

}  // namespace quillaro
