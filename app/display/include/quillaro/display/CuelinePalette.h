#pragma once

#include <QColor>

#include <optional>

#include "quillaro/core/RGBA.h"
#include "quillaro/display/CuelineTheme.h"

namespace quillaro {

// The five colours of the cue display, all sRGB.
struct CuelinePalette {
    QColor background;
    QColor spoken;    // every token of the word lies before the cursor
    QColor upcoming;  // the word's first token lies after the cursor
    QColor current;   // the word holding the cursor
    QColor marker;    // the eye-line marker

    // The theme's colours with the user's custom ones in their place; the background is always the
    // theme's, and without a marker colour the marker is chosen to stand out from the background.
    CuelinePalette(CuelineTheme theme, const std::optional<RGBA>& text = std::nullopt,
                   const std::optional<RGBA>& highlight = std::nullopt,
                   const std::optional<RGBA>& marker = std::nullopt);

    bool operator==(const CuelinePalette&) const = default;
};

// A shown colour as a stored one: sRGB, each component clamped to 0...1; nothing for an invalid colour.
std::optional<RGBA> rgbaFrom(const QColor& colour);
QColor qColor(const RGBA& colour);

}  // namespace quillaro
