#pragma once

#include <string>

#include "quillaro/library/Recording.h"
#include "quillaro/takes/RelativeDate.h"
#include "quillaro/takes/TakeFacts.h"

namespace quillaro {

class PhoneTakeControl;

// The one line under a take's title: when it was recorded, its chapters when it has two or more,
// and "Cut-out" when its companion is there; for a take that is still a phone take's preview,
// only what the phone side says of its file. Neither the size nor the length is shown.
struct TakeSubtitle {
    TakeSubtitle() = delete;

    // Without a phone side, a preview take reads as waiting for its file.
    static std::string text(const Recording& take, const TakeFacts& facts, const PhoneTakeControl* phone,
                            const RelativeDate& dates, Date now);
};

}  // namespace quillaro
