/*
 * Keeps a log of celebrations by name so that each can be claimed once.
 */
#include "quillaro/core/Celebration.h"

#include <algorithm>

namespace quillaro {

std::string rawValue(Celebration celebration) {
    switch (celebration) {
    case Celebration::finishedSetup: return "finishedSetup";
    case Celebration::firstTake: return "firstTake";
    }
    return {};
}

std::optional<Celebration> celebrationFromRawValue(std::string_view raw) {
    if (raw == "finishedSetup") return Celebration::finishedSetup;
    if (raw == "firstTake") return Celebration::firstTake;
    return std::nullopt;
}

bool CelebrationLog::claim(Celebration celebration) {
    std::string key = rawValue(celebration);
    // A name already in the log refuses the claim. Otherwise it is added before true is returned,
    // so a second claim on this log gets false.
    if (std::find(stored.begin(), stored.end(), key) != stored.end()) return false;
    stored.push_back(std::move(key));
    return true;
}

}  // namespace quillaro
