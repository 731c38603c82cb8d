/*
 * Exports a take together with its sound gaps as one composition. The composition is made first,
 * so a failure there throws before any file at `to` is deleted.
 */
#include "quillaro/engine/TakeSilencer.h"

#include <filesystem>

#include "quillaro/engine/TakeCombiner.h"
#include "quillaro/link-transport/SilencedComposition.h"

namespace quillaro {

void TakeSilencer::silence(const std::string& take, const std::vector<SoundGap>& gaps, const std::string& to,
                           std::stop_token stop) {
    const auto composition = SilencedComposition::make(take, gaps);
    if (!composition) throw CombineFailure::noPicture();
    std::error_code ignored;
    std::filesystem::remove(to, ignored);
    TakeCombiner::exportComposition(*composition, to, std::move(stop));
}

}  // namespace quillaro
