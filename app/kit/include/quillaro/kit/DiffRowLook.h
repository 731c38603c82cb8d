#pragma once

#include <QString>

#include <optional>

#include "quillaro/core/DiffLine.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/Motion.h"

namespace quillaro {

// How a row of a line difference looks, from its change alone: the gutter's sign and its colour,
// the text's colour, the tinted background (none for an unchanged line), and whether the text is
// struck through (in the text colour at 60 %).
struct DiffRowLook {
    QString marker;
    DynamicColour markerColour;
    DynamicColour textColour;
    std::optional<DynamicColour> background;
    bool struckThrough = false;

    static DiffRowLook of(LineChange change);
    static constexpr double strikeOpacity = 0.6;
};

// The rows' staggered entrance when a difference list first shows: row i waits min(i, 20) ×
// 0.015 s, then fades in from 4 pt to the left with the fade token. Under Reduce Motion every row
// takes the reduced token at once.
namespace DiffRowEntrance {

struct State {
    double opacity = 1;
    double offsetX = 0;
    bool operator==(const State&) const = default;
};

double delay(int row, bool reduceMotion);
const MotionToken& token(bool reduceMotion);
// How long the whole entrance of so many rows runs, in seconds.
double length(int rows, bool reduceMotion);
// Row `row` at `elapsed` seconds into the entrance.
State at(int row, double elapsed, bool reduceMotion);

inline constexpr double stagger = 0.015;
inline constexpr int lastDelayedRow = 20;
inline constexpr double startOffset = -4;

}  // namespace DiffRowEntrance

}  // namespace quillaro
