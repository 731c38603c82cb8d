/*
 * Picks the offered files whose take is waiting and returns them oldest recording first.
 */
#include "quillaro/link/TakeFetch.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace quillaro {

namespace TakeFetch {

std::vector<FileOffer> wanted(const std::vector<PhoneTake>& waiting, const std::vector<FileOffer>& offered) {
    std::unordered_map<Uuid, Date> recordedAt;
    // A take listed twice keeps its first date.
    for (const auto& take : waiting) recordedAt.try_emplace(take.take, take.recordedAt);
    // Points into the offered list, so files are copied once, after sorting.
    std::vector<std::pair<Date, const FileOffer*>> kept;
    for (const auto& offer : offered)
        if (const auto at = recordedAt.find(offer.take); at != recordedAt.end()) kept.emplace_back(at->second, &offer);
    // Stable, so files with equal dates keep the order offered.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<FileOffer> result;
    result.reserve(kept.size());
    for (const auto& [date, offer] : kept) result.push_back(*offer);
    return result;
}

}  // namespace TakeFetch

}  // namespace quillaro
