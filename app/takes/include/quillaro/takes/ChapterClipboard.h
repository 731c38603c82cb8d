#pragma once

#include <vector>

#include "quillaro/core/ChapterMark.h"

namespace quillaro {

// Puts a take's chapter marks on the clipboard as plain text, one "m:ss Title" line each.
void copyChapters(const std::vector<ChapterMark>& marks);

}  // namespace quillaro
