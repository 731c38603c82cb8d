#pragma once

#include <QFont>

#include <optional>

#include "quillaro/kit/DiffRowLook.h"

namespace quillaro {

// How a list of difference lines is drawn: its fonts, each change's look, the tints of changed
// words (none: a changed line is tinted as a whole), its geometry in points and whether its rows
// make an entrance when it first shows. The version comparison's is the default.
struct DiffLinesStyle {
    QFont textFont;
    QFont markerFont;
    DiffRowLook (*look)(LineChange) = &DiffRowLook::of;
    // Behind inserted and deleted words, whose text is then in `wordText`.
    std::optional<DynamicColour> insertBackground;
    std::optional<DynamicColour> deleteBackground;
    DynamicColour wordText = AppPalette::ink;
    int listInset = 10;  // above the first row and below the last
    int rowSpacing = 2;
    int outerInset = 8;
    int innerInsetX = 12;
    int innerInsetY = 3;
    int markerWidth = 10;
    int markerSpacing = 8;
    double cornerRadius = 6;
    bool entrance = true;

    bool highlightsWords() const { return insertBackground || deleteBackground; }
    // The version comparison's rows: serif text on rounded tints, removed lines struck through.
    static const DiffLinesStyle& comparison();
};

}  // namespace quillaro
