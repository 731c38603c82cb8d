#pragma once

#include <algorithm>

namespace quillaro {

// A half-open range of positions (characters, words, tokens or lines): lowerBound is included,
// upperBound is not. Never holds upperBound < lowerBound.
struct IndexRange {
    int lowerBound = 0;
    int upperBound = 0;

    constexpr IndexRange() = default;
    constexpr IndexRange(int lower, int upper) : lowerBound(lower), upperBound(std::max(lower, upper)) {}

    constexpr int count() const { return upperBound - lowerBound; }
    constexpr bool isEmpty() const { return upperBound == lowerBound; }
    constexpr bool contains(int i) const { return i >= lowerBound && i < upperBound; }

    constexpr bool operator==(const IndexRange&) const = default;
};

}  // namespace quillaro
