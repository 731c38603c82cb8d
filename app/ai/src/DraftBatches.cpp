/*
 * Holds streamed pieces until the interval since the last timed release has passed; flush()
 * releases them at once.
 */
#include "quillaro/ai/DraftBatches.h"

namespace quillaro {

bool DraftBatches::add(std::string_view piece, double now) {
    pending_ += piece;
    if (now - last_ < interval) return false;
    last_ = now;
    return flush();
}

bool DraftBatches::flush() {
    if (pending_.empty()) return false;
    released_ += pending_;
    pending_.clear();
    return true;
}

}  // namespace quillaro
