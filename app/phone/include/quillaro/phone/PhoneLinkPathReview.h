#pragma once

#include <vector>

#include "quillaro/link/LinkPath.h"

namespace quillaro {

// What the path review does with the open connection.
enum class PathVerdict { keep, close };

// The open connection runs over `path`; its phone now offers `offered`. A lost cable closes it
// even during a take; otherwise it moves onto an offered cable unless the phone films, or a
// cable attempt to this phone already failed on the interfaces it still offers (moving again
// would only fail again and drop a working link every review).
PathVerdict pathVerdict(LinkPath path, const std::vector<LinkPath>& offered, bool isBusy, bool cableFailed);

}  // namespace quillaro
