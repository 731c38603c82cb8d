/*
 * Gives each cueline theme a stored key and a display title, and turns a key back into a theme.
 * The themes array feeds both the lookup and the list of cases, so a new theme needs an entry
 * there and a case in both switches.
 */
#include "quillaro/display/CuelineTheme.h"

#include <array>

namespace quillaro {

namespace {
constexpr std::array themes{CuelineTheme::classic, CuelineTheme::paper, CuelineTheme::amber};
}

// Classic leaves the switch by break and shares the final return, which also catches a value
// outside the enumerators.
std::string_view rawValue(CuelineTheme theme) {
    switch (theme) {
    case CuelineTheme::paper: return "paper";
    case CuelineTheme::amber: return "amber";
    case CuelineTheme::classic: break;
    }
    return "classic";
}

template <>
std::optional<CuelineTheme> fromRawValue<CuelineTheme>(std::string_view raw) {
    // The match is exact and case-sensitive: "paper" is found, "Paper" gives nullopt.
    for (auto theme : themes) {
        if (rawValue(theme) == raw) return theme;
    }
    return std::nullopt;
}

template <>
std::span<const CuelineTheme> allCases<CuelineTheme>() {
    return themes;
}

std::string title(CuelineTheme theme) {
    switch (theme) {
    case CuelineTheme::paper: return "Paper";
    case CuelineTheme::amber: return "Amber";
    case CuelineTheme::classic: break;
    }
    return "Classic";
}

}  // namespace quillaro
