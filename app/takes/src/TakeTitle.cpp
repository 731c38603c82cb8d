/*
 * Picks a take's title: a file name that is not automatic stays as it is, an automatic one gives
 * way to the take's number, after its chapter if known.
 */
#include "quillaro/takes/TakeTitle.h"

#include "quillaro/core/RecordingName.h"
#include "quillaro/takes/TakeTexts.h"

namespace quillaro {

std::string TakeTitle::of(const std::filesystem::path& take, int number, const std::optional<std::string>& chapter) {
    std::string base = take.stem().string();
    if (!RecordingName::isAutomatic(base)) return base;
    const std::string numbered = std::to_string(number);
    if (chapter) return *chapter + std::string(takeText::chapterTakeLead) + numbered;
    return std::string(takeText::takeLead) + numbered;
}

}  // namespace quillaro
