#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillaro {

// A UUID. Its text is the canonical 36-character form with upper-case hexadecimal digits, the
// form every file tag, stored JSON and link message uses.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    static Uuid random();
    // Accepts the 36-character hyphenated form in either case; anything else gives nothing.
    static std::optional<Uuid> parse(std::string_view text);
    // The text normalised to upper case when it is a UUID, otherwise nothing.
    static std::optional<std::string> canonical(std::string_view text);

    std::string text() const;
    bool operator==(const Uuid&) const = default;
    auto operator<=>(const Uuid&) const = default;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::Uuid> {
    std::size_t operator()(const quillaro::Uuid& u) const noexcept {
        std::size_t h = 0;
        for (auto b : u.bytes) h = h * 131 + b;
        return h;
    }
};
