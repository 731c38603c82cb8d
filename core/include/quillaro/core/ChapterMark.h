#pragma once

#include <string>

#include "quillaro/platform/Json.h"

namespace quillaro {

// A chapter reached during a take, stored as JSON in a recording's file tag:
// {"title": "Intro", "seconds": 12.5}.
struct ChapterMark {
    std::string title;
    double seconds = 0;  // from the start of the take

    Json toJson() const;
    // Both members are required and typed; other members are ignored. Throws JsonError.
    static ChapterMark fromJson(const Json& value);

    bool operator==(const ChapterMark&) const = default;
};

}  // namespace quillaro
