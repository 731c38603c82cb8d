#pragma once

#include <vector>

#include "quillaro/link/FileOffer.h"
#include "quillaro/link/PhoneTake.h"

namespace quillaro {

namespace TakeFetch {

// The offers of the takes still waiting for their files, earliest recorded first by the
// computer's own record of each take (equal times keep the order offered); offers of other
// takes are dropped. A take occurs at most once in `waiting`; the first record counts.
std::vector<FileOffer> wanted(const std::vector<PhoneTake>& waiting, const std::vector<FileOffer>& offered);

}  // namespace TakeFetch

}  // namespace quillaro
