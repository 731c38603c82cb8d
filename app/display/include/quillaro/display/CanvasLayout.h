#pragma once

#include <optional>
#include <vector>

#include "quillaro/core/PromptLine.h"

namespace quillaro {

// The geometry of one drawing pass of the cue display, in points with y growing downwards.
struct CanvasGeometry {
    double width = 0;      // W
    double height = 0;     // H
    double textWidth = 0;  // what the lines are laid out for
    double pitch = 0;      // P: every row is this tall
    double eyeLine = 0;    // E: the eye line's y
    double index = 0;      // t: the fractional line on the eye line
    int first = 0;         // the first row drawn
    int end = 0;           // the row after the last one drawn
    double bandTop = 0;    // top of the band on the cursor's line
    std::optional<int> cursorLine;

    struct Layout {
        double width = 0, height = 0;
        double fontSize = 60, lineSpacing = 1.4, eyeLine = 0.4, margin = 64;
        int leadIn = 10, leadOut = 26;
    };

    // W less both margins, never below 120.
    static double textWidthFor(double width, double margin);
    // The rows around the position (in tokens) and the band on the cursor's line.
    static CanvasGeometry make(const Layout& layout, const std::vector<PromptLine>& lines, double position,
                               int cursor);

    double rowTop(int row) const { return eyeLine + pitch * (row - index); }
    // The eye-line marker (22 tall) is centred on the middle of the line box at the eye line.
    double markerTop() const { return eyeLine + pitch * 0.5 - markerHeight / 2; }
    bool hasRows() const { return first < end; }

    static constexpr double markerHeight = 22;
    static constexpr double minimumTextWidth = 120;
};

// Which pieces over the cue text show in one drawing pass.
struct CanvasOverlays {
    struct Inputs {
        bool navigable = false;
        bool barActive = false;      // the take bar mode is not rest
        bool browsing = false;       // the session is browsing
        bool recording = false;      // the take's phase is running
        bool chapterFocused = false; // the session follows one chapter
        int chapters = 0;            // chapters of the laid-out script
        bool jumpAnnounced = false;  // a paragraph jump is being announced
        bool showEyeLine = true;
    };

    bool marker = false;
    bool browsingOverlay = false;
    bool clearsBadge = false;  // the browsing overlay leaves room for the badge
    bool chapterRail = false;
    bool hud = false;
    bool badge = false;
    bool takesInput = false;  // the scroll catcher is active

    static CanvasOverlays make(const Inputs& inputs);
    bool operator==(const CanvasOverlays&) const = default;
};

}  // namespace quillaro
