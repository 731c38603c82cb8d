#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace quillaro {

// The raw strings of an enumeration whose cases are numbered from 0 in declaration order.
template <class E, std::size_t N>
struct RawCases {
    std::array<E, N> cases;
    std::array<std::string_view, N> names;

    std::string_view name(E value) const { return names[static_cast<std::size_t>(value)]; }
    std::optional<E> find(std::string_view raw) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i] == raw) return cases[i];
        }
        return std::nullopt;
    }
    std::span<const E> all() const { return cases; }
};

}  // namespace quillaro
