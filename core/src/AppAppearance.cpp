/*
 * Turns the appearance setting into its stored name, its menu title, a sentence for the user and
 * the light or dark scheme to draw with. A stored string goes through appAppearance, which settles
 * on a setting, and resolved then combines that setting with the desktop's current state. The
 * names from rawValue are compared exactly on reading, so they must stay as they are for stored
 * settings to be recognised.
 */
#include "quillaro/core/AppAppearance.h"

#include <array>

namespace quillaro {

std::string_view rawValue(AppAppearance appearance) {
    switch (appearance) {
    case AppAppearance::system: return "system";
    case AppAppearance::light: return "light";
    case AppAppearance::dark: return "dark";
    }
    return "system";
}

template <>
std::optional<AppAppearance> fromRawValue<AppAppearance>(std::string_view raw) {
    for (auto a : allCases<AppAppearance>()) {
        if (rawValue(a) == raw) return a;
    }
    return std::nullopt;
}

template <>
std::span<const AppAppearance> allCases<AppAppearance>() {
    static constexpr std::array cases{AppAppearance::system, AppAppearance::light, AppAppearance::dark};
    return cases;
}

std::string title(AppAppearance appearance) {
    switch (appearance) {
    case AppAppearance::system: return "System";
    case AppAppearance::light: return "Light";
    case AppAppearance::dark: return "Dark";
    }
    return {};
}

// Nothing stored and an unknown string both end as system; "Dark" with a capital is unknown, since
// the stored name is "dark".
AppAppearance appAppearance(const std::optional<std::string>& stored) {
    if (!stored) return AppAppearance::system;
    return fromRawValue<AppAppearance>(*stored).value_or(AppAppearance::system);
}

AppAppearanceScheme resolved(AppAppearance appearance, bool systemIsDark) {
    switch (appearance) {
    case AppAppearance::light: return AppAppearanceScheme::light;
    case AppAppearance::dark: return AppAppearanceScheme::dark;
    case AppAppearance::system: break;
    }
    // Reached for system alone, the one setting for which systemIsDark matters.
    return systemIsDark ? AppAppearanceScheme::dark : AppAppearanceScheme::light;
}

std::string note(AppAppearance appearance, bool systemIsDark) {
    if (appearance == AppAppearance::system) {
        return std::string("Follows your computer, so it changes when your desktop does. Right now it is ") +
               (systemIsDark ? "dark" : "light") + ".";
    }
    return std::string("Quillaro stays ") + (appearance == AppAppearance::dark ? "dark" : "light") +
           " whatever your desktop is set to.";
}

}  // namespace quillaro
