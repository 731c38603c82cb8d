#pragma once

namespace quillaro::ScriptEnd {

// Whether reading that runs has reached the script's last word (given by its first token, -1
// for a script without words).
inline bool reached(int cursor, int lastWord, bool running) { return running && lastWord >= 0 && cursor >= lastWord; }

}  // namespace quillaro::ScriptEnd
