#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quillaro/core/LCS.h"

namespace quillaro {

// A run of text with one operation.
struct DiffSegment {
    std::string text;
    DiffOperation operation = DiffOperation::equal;

    bool operator==(const DiffSegment&) const = default;
};

namespace WordDiff {

// The words of the two texts (split at every whitespace character) diffed, runs of one
// operation merged with single spaces: the texts' own spacing is not kept.
std::vector<DiffSegment> between(std::string_view oldText, std::string_view newText);

}  // namespace WordDiff
}  // namespace quillaro
