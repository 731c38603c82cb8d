#pragma once

// Hashing of values field by field, consistent with their equality: a double hashes zero of either
// sign alike, an optional feeds a presence mark before its value, a list its length before its
// elements, a variant its case position before its value.

#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace quillaro {

class Hasher {
public:
    template <class T>
    Hasher& operator()(const T& value) {
        if constexpr (std::is_floating_point_v<T>) {
            mix(value == 0 ? std::size_t(0) : std::hash<T>{}(value));
        } else if constexpr (std::is_enum_v<T>) {
            mix(std::hash<std::underlying_type_t<T>>{}(static_cast<std::underlying_type_t<T>>(value)));
        } else {
            mix(std::hash<T>{}(value));
        }
        return *this;
    }
    template <class T>
    Hasher& operator()(const std::optional<T>& value) {
        mix(value ? 1 : 0);
        if (value) (*this)(*value);
        return *this;
    }
    template <class T>
    Hasher& operator()(const std::vector<T>& values) {
        mix(values.size());
        for (const auto& v : values) (*this)(v);
        return *this;
    }
    template <class... T>
    Hasher& operator()(const std::variant<T...>& value) {
        mix(value.index());
        std::visit([this](const auto& v) { (*this)(v); }, value);
        return *this;
    }

    std::size_t value() const { return seed_; }

private:
    void mix(std::size_t h) { seed_ ^= h + 0x9e3779b97f4a7c15ULL + (seed_ << 6) + (seed_ >> 2); }
    std::size_t seed_ = 0;
};

template <class... T>
std::size_t hashOf(const T&... values) {
    Hasher hasher;
    (hasher(values), ...);
    return hasher.value();
}

}  // namespace quillaro
