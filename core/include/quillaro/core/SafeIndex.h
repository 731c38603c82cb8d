#pragma once

#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

namespace quillaro {

// The element at i, or nothing when i lies outside the array.
template <typename T, typename Index>
std::optional<T> element(const std::vector<T>& items, Index i) {
    static_assert(std::is_integral_v<Index>);
    if constexpr (std::is_signed_v<Index>) {
        if (i < 0) return std::nullopt;
    }
    if (static_cast<std::size_t>(i) >= items.size()) return std::nullopt;
    return items[static_cast<std::size_t>(i)];
}

}  // namespace quillaro
