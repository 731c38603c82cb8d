#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillaro {

// Keeps the last words of a partial transcript: what the aligner compares with the script.
struct TranscriptTail {
    int limit = 12;  // not negative

    // The transcript split at white space (line breaks included), empty pieces dropped, and of
    // those the last `limit` in their order.
    std::vector<std::string> words(std::string_view transcript) const;
};

}  // namespace quillaro
