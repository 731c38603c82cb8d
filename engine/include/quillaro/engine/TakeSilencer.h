#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "quillaro/link/SoundGap.h"

namespace quillaro {

namespace TakeSilencer {

// A copy of a take whose sound is silent over the gaps (seconds from the take's start); the
// picture is copied untouched. Throws CombineFailure::noPicture for a take without picture, and
// like TakeCombiner::exportComposition otherwise.
void silence(const std::string& take, const std::vector<SoundGap>& gaps, const std::string& to,
             std::stop_token stop = {});

}  // namespace TakeSilencer

}  // namespace quillaro
