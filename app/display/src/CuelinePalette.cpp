/*
 * Works out the colours of the cue display from a theme and up to three colours chosen by the
 * user. A chosen colour replaces the theme's, and the marker, unless chosen, is derived last from
 * the background and the current colour. The helpers convert between RGBA and QColor, where an
 * invalid QColor becomes an empty value.
 */
#include "quillaro/display/CuelinePalette.h"

#include <algorithm>

#include "quillaro/core/EyeLineColour.h"

namespace quillaro {

namespace {

QColor grey(double g) { return QColor::fromRgbF(float(g), float(g), float(g)); }
QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

struct ThemeColours {
    QColor background, spoken, upcoming, current;
};

ThemeColours coloursOf(CuelineTheme theme) {
    switch (theme) {
    case CuelineTheme::paper: return {grey(0.96), grey(0.72), grey(0.35), grey(0)};
    case CuelineTheme::amber:
        return {rgb(0.08, 0.05, 0), rgb(0.40, 0.24, 0.06), rgb(0.85, 0.60, 0.25), rgb(1.00, 0.86, 0.60)};
    case CuelineTheme::classic: break;
    }
    // Classic, and also the answer for a value outside the cases above.
    return {grey(0), grey(0.28), grey(0.62), grey(1)};
}

}  // namespace

QColor qColor(const RGBA& c) {
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

std::optional<RGBA> rgbaFrom(const QColor& colour) {
    if (!colour.isValid()) return std::nullopt;
    // Extended-range colours keep their components outside 0...1 until the clamp below; every
    // other colour converts without loss.
    const QColor srgb = colour.toExtendedRgb();
    float r = 0, g = 0, b = 0, a = 1;
    srgb.getRgbF(&r, &g, &b, &a);
    return RGBA(r, g, b, a);
}

CuelinePalette::CuelinePalette(CuelineTheme theme, const std::optional<RGBA>& text,
                               const std::optional<RGBA>& highlight, const std::optional<RGBA>& custom) {
    const ThemeColours colours = coloursOf(theme);
    background = colours.background;
    if (text) {
        upcoming = qColor(*text);
        // Spoken text keeps the chosen colour at 35 % of its opacity: an alpha of 0.8 becomes
        // 0.28.
        spoken = qColor(RGBA(text->red, text->green, text->blue, text->alpha * 0.35));
    } else {
        upcoming = colours.upcoming;
        spoken = colours.spoken;
    }
    current = highlight ? qColor(*highlight) : colours.current;
    if (custom) {
        marker = qColor(*custom);
        return;
    }
    // The background always comes from the theme, but current may be the chosen highlight, and the
    // automatic marker then follows it.
    const auto back = rgbaFrom(background);
    const auto now = rgbaFrom(current);
    marker = back && now ? qColor(EyeLineColour::automatic(*back, *now)) : current;
}

}  // namespace quillaro
