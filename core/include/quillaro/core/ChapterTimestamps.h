#pragma once

#include <string>
#include <vector>

#include "quillaro/core/ChapterMark.h"

namespace quillaro::ChapterTimestamps {

// A chapter list for a video description: one "m:ss Title" (or "h:mm:ss Title") line per mark,
// in the given order, the first always at 0:00.
std::string youTube(const std::vector<ChapterMark>& marks);

}  // namespace quillaro::ChapterTimestamps
