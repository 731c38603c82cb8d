#pragma once

#include <compare>
#include <string_view>
#include <vector>

#include "quillaro/core/ScriptItem.h"

namespace quillaro {

// The order of the items of one folder: folders first, then names compared without case (not
// localised), then ids, so the order is total.
struct LibraryOrder {
    LibraryOrder() = delete;

    // The level in library order; children are not touched.
    static std::vector<ScriptItem> sorted(std::vector<ScriptItem> items);
    // Case-insensitive, locale-independent comparison of names; canonically equivalent texts
    // compare equal.
    static std::weak_ordering compareNames(std::string_view a, std::string_view b);
};

}  // namespace quillaro
