#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quillaro/core/RawValue.h"

namespace quillaro {

// Follow the system's appearance, or always light, or always dark.
enum class AppAppearance { system, light, dark };

// The appearance actually in effect.
enum class AppAppearanceScheme { light, dark };

std::string_view rawValue(AppAppearance appearance);
template <>
std::optional<AppAppearance> fromRawValue<AppAppearance>(std::string_view raw);
template <>
std::span<const AppAppearance> allCases<AppAppearance>();
std::string title(AppAppearance appearance);

// The stored choice; nothing stored or an unknown text is system.
AppAppearance appAppearance(const std::optional<std::string>& stored);
AppAppearanceScheme resolved(AppAppearance appearance, bool systemIsDark);
// The explanation shown under the choice.
std::string note(AppAppearance appearance, bool systemIsDark);

}  // namespace quillaro
