#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quillaro/core/WordDiff.h"

namespace quillaro {

enum class LineChange { context, added, removed };

// " ", "+" or "-".
std::string_view marker(LineChange change);

// One line of a line diff, drawn from its segments.
struct DiffLine {
    int id = 0;  // position in the diff, from 0
    LineChange change = LineChange::context;
    std::vector<DiffSegment> segments;

    std::string text() const;
    // Nothing but spaces and tabs (and the other space separators); a line break is not blank.
    bool isBlank() const;

    bool operator==(const DiffLine&) const = default;
};

// Changed lines, blank ones not counted.
struct DiffSummary {
    int added = 0;
    int removed = 0;

    bool isUnchanged() const { return added == 0 && removed == 0; }
    bool operator==(const DiffSummary&) const = default;
};

}  // namespace quillaro
