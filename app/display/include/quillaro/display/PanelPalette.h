#pragma once

#include <QColor>

#include "quillaro/display/CuelineTheme.h"

namespace quillaro {

// The controller panel's nine colours, by the cue theme alone: the panel looks like the cue
// display it steers, whatever the system's light or dark appearance.
struct PanelPalette {
    QColor background;
    QColor text;
    QColor secondaryText;
    QColor fill;
    QColor strongFill;
    QColor hairline;
    QColor stop;
    QColor stopText;
    QColor ready;

    explicit PanelPalette(CuelineTheme theme);

    bool operator==(const PanelPalette&) const = default;
};

}  // namespace quillaro
