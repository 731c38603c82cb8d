/*
 * Keeps the ids of the open sections as a set and converts it to and from comma-separated text.
 * The defaults apply only when nothing was stored; a stored empty text means no section is open.
 */
#include "quillaro/core/OpenSections.h"

namespace quillaro {

OpenSections::OpenSections(const std::optional<std::string>& stored, const std::set<std::string>& defaults) {
    if (!stored) {
        ids = defaults;
        return;
    }
    std::size_t start = 0;
    while (start <= stored->size()) {
        std::size_t end = stored->find(',', start);
        if (end == std::string::npos) end = stored->size();
        // Empty pieces are dropped, so "a,,b" gives a and b.
        if (end > start) ids.insert(stored->substr(start, end - start));
        start = end + 1;
    }
}

void OpenSections::toggle(const std::string& id) {
    if (!ids.erase(id)) ids.insert(id);
}

std::string OpenSections::stored() const {
    // std::set orders by bytes; UTF-8 byte order is code-point order.
    std::string out;
    for (const auto& id : ids) {
        if (!out.empty()) out += ",";
        out += id;
    }
    return out;
}

}  // namespace quillaro
