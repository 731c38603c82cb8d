#pragma once

#include <optional>
#include <string>

#include "quillaro/core/ChapterFocus.h"

namespace quillaro {

// The script a take records: its display name and its stable identity.
struct RecordedScript {
    std::string name;
    std::string identity;

    // A one-chapter take carries the chapter's title in its name ("Talk · Intro"), so its files
    // are named after both; the identity stays the script's.
    static std::optional<RecordedScript> forFocus(std::optional<RecordedScript> script,
                                                  const std::optional<ChapterFocus>& focus);

    bool operator==(const RecordedScript&) const = default;
};

}  // namespace quillaro
