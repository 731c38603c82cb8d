#pragma once

// Moments celebrated once per user, and the log of those already celebrated (kept in the
// user-defaults key "celebrations" as an array of strings).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillaro {

enum class Celebration { finishedSetup, firstTake };

std::string rawValue(Celebration celebration);
std::optional<Celebration> celebrationFromRawValue(std::string_view raw);

struct CelebrationLog {
    std::vector<std::string> stored;  // keys in the order claimed; unknown keys are kept

    // True, and logged, the first time; false afterwards.
    bool claim(Celebration celebration);

    bool operator==(const CelebrationLog&) const = default;
};

}  // namespace quillaro
