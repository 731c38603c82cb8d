#pragma once

#include <optional>
#include <set>
#include <string>

namespace quillaro {

// Which collapsible sections of a panel are open, stored as one comma-separated text.
struct OpenSections {
    std::set<std::string> ids;

    OpenSections() = default;
    // Nothing stored gives the defaults; a stored text (even an empty one) replaces them.
    OpenSections(const std::optional<std::string>& stored, const std::set<std::string>& defaults);

    bool contains(const std::string& id) const { return ids.contains(id); }
    void toggle(const std::string& id);
    // The identifiers in ascending order, joined with ",".
    std::string stored() const;

    bool operator==(const OpenSections&) const = default;
};

}  // namespace quillaro
