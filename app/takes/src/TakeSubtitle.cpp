/*
 * Composes the line under a take's title: the phone's caption while the file is marked as a phone
 * take, otherwise its date, chapters and cutout.
 */
#include "quillaro/takes/TakeSubtitle.h"

#include "quillaro/link/PreviewTake.h"
#include "quillaro/takes/PhoneTakeControl.h"
#include "quillaro/takes/TakeTexts.h"

namespace quillaro {

std::string TakeSubtitle::text(const Recording& take, const TakeFacts& facts, const PhoneTakeControl* phone,
                               const RelativeDate& dates, Date now) {
    if (facts.phoneTake) {
        return phone ? phone->previewCaption(*facts.phoneTake) : PreviewTake::caption(std::nullopt, false);
    }
    std::string text = dates.format(take.recordedAt, now);
    // A single mark goes unmentioned, by the same limit as the row's chapters button.
    if (facts.marks.size() >= 2) {
        text += std::string(takeText::partSeparator) + std::to_string(facts.marks.size()) +
                std::string(takeText::chaptersTail);
    }
    if (facts.cutout) text += std::string(takeText::partSeparator) + std::string(takeText::cutout);
    return text;
}

}  // namespace quillaro
