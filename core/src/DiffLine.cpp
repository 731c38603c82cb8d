#include "quillaro/core/DiffLine.h"

#include "quillaro/core/Text.h"

namespace quillaro {

std::string_view marker(LineChange change) {
    switch (change) {
        case LineChange::context: return " ";
        case LineChange::added: return "+";
        case LineChange::removed: return "-";
    }
    return " ";
}

std::string DiffLine::text() const {
    std::string out;
    for (const auto& s : segments) out += s.text;
    return out;
}

bool DiffLine::isBlank() const {
    // Horizontal white space is the White_Space property without the line breaks: the tab and
    // the space separators. Trimmed from both ends, nothing may be left.
    const std::string all = text();
    const std::string_view view(all);
    const auto bounds = text::characterBoundaries(view);
    for (std::size_t c = 0; c + 1 < bounds.size(); ++c) {
        const auto ch = view.substr(bounds[c], bounds[c + 1] - bounds[c]);
        if (!text::isWhitespace(ch) || text::isLineBreak(ch)) return false;
    }
    return true;
}

}  // namespace quillaro
