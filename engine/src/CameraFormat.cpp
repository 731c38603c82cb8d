/*
 * Reduces a camera format's frame rate spans to plain ranges in the same order, and to an option
 * of size and top rate, 0 without spans.
 */
#include "quillaro/engine/CameraFormat.h"

#include <algorithm>

namespace quillaro {

std::vector<FrameRateRange> CameraFormat::ranges() const {
    std::vector<FrameRateRange> out;
    out.reserve(rates.size());
    for (const auto& span : rates) out.push_back(span.range());
    return out;
}

CameraFormatOption CameraFormat::option() const {
    double top = 0;
    for (const auto& span : rates) top = std::max(top, span.highest.value());
    return {resolution, top};
}

}  // namespace quillaro
