#pragma once

// Enumerations with raw values: each enumeration overloads rawValue() and specialises
// fromRawValue<E>() and allCases<E>() beside its declaration, so every one reads the same way:
//   rawValue(CameraRotation::quarter) == 90
//   fromRawValue<AppAppearance>("dark") == AppAppearance::dark
//   for (auto mode : allCases<RecordingMode>()) ...

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quillaro {

// The case for a text raw value, or nothing when the text is none of the cases.
template <class E>
std::optional<E> fromRawValue(std::string_view raw);

// The case for an integer raw value, or nothing when the number is none of the cases.
template <class E>
std::optional<E> fromRawValue(std::int64_t raw);

// Every case, in declaration order.
template <class E>
std::span<const E> allCases();

}  // namespace quillaro
