/*
 * Moves a text size along a fixed list of steps or limits it to their range. The steps must
 * ascend: a size between two steps goes to the next one in the chosen direction, and the outermost
 * steps are the limits.
 */
#include "quillaro/core/EditorTextSize.h"

#include <algorithm>

namespace quillaro {

double EditorTextSize::bigger(double than) {
    auto it = std::find_if(steps.begin(), steps.end(), [&](double s) { return s > than; });
    return it != steps.end() ? *it : steps.back();
}

double EditorTextSize::smaller(double than) {
    auto it = std::find_if(steps.rbegin(), steps.rend(), [&](double s) { return s < than; });
    return it != steps.rend() ? *it : steps.front();
}

double EditorTextSize::clamped(double size) {
    if (size <= steps.front()) return steps.front();
    if (size > steps.back()) return steps.back();
    return size;
}

}  // namespace quillaro
