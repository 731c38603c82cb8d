/*
 * Keeps the most recent line layout of a script and lays it out again when the text hash, width or
 * size changes. Callers get a reference to the cached lines, so a later call with another key can
 * change what they see.
 */
#include "quillaro/display/LineCache.h"

#include <functional>
#include <string>

#include "quillaro/core/LineBreaker.h"
#include "quillaro/core/Script.h"
#include "quillaro/display/CuelineFont.h"

namespace quillaro {

std::size_t LineCache::hash(const Script& script) { return std::hash<std::string>{}(script.text()); }

LineCache::Key LineCache::keyFor(const Script& script, double width, double size) {
    return {hash(script), int(width), int(size)};
}

// The other overload saves rehashing the text; its textHash must come from hash() on the same
// script.
const std::vector<PromptLine>& LineCache::lines(const Script& script, double width, double size) {
    return lines(script, hash(script), width, size);
}

const std::vector<PromptLine>& LineCache::lines(const Script& script, std::size_t textHash, double width,
                                                double size) {
    // Fractions are dropped, so widths 640.2 and 640.9 share a key.
    const Key candidate{textHash, int(width), int(size)};
    if (key_ == candidate) return cached_;
    auto measurer = std::make_shared<LineMeasurer>(CuelineFont{size}.font());
    const LineBreaker breaker(width, [measurer](const std::string& line) { return measurer->width(line); });
    auto laid = breaker.lines(script);
    ++layouts_;
    // A new key can give the same lines; then just keyChanged is emitted.
    if (laid != cached_) {
        cached_ = std::move(laid);
        emit cachedChanged();
    }
    key_ = candidate;
    emit keyChanged();
    return cached_;
}

}  // namespace quillaro
