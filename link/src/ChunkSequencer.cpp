/*
 * Puts file chunks that arrive in any order back into file order. accept parks a chunk by offset,
 * then hands out the unbroken run starting at nextOffset_; chunks below that position are dropped
 * as already delivered.
 */
#include "quillaro/link/ChunkSequencer.h"

namespace quillaro {

std::vector<Bytes> ChunkSequencer::accept(FileChunk chunk) {
    std::vector<Bytes> ready;
    if (chunk.offset < nextOffset_) return ready;
    auto& held = waiting_[chunk.offset];
    // A chunk at an offset already waiting replaces the old one, so its size is taken off; a new
    // entry counts as 0.
    waitingBytes_ += static_cast<std::int64_t>(chunk.bytes.size()) - static_cast<std::int64_t>(held.size());
    held = std::move(chunk.bytes);
    for (auto at = waiting_.find(nextOffset_); at != waiting_.end(); at = waiting_.find(nextOffset_)) {
        const auto length = static_cast<std::int64_t>(at->second.size());
        waitingBytes_ -= length;
        ready.push_back(std::move(at->second));
        waiting_.erase(at);
        // An empty piece at nextOffset comes back once and leaves the position where it was.
        if (length == 0) break;
        nextOffset_ += length;
    }
    return ready;
}

// nextOffset_ stays, so delivery resumes at the same position.
void ChunkSequencer::connectionLost() {
    waiting_.clear();
    waitingBytes_ = 0;
}

}  // namespace quillaro
