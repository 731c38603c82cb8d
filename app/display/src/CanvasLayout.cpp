/*
 * Works out the numbers a frame is drawn from, given a layout, the broken lines and a reading
 * position, and separately decides from a few state flags which overlays show; both builders
 * depend on their arguments alone and keep nothing between calls.
 */
#include "quillaro/display/CanvasLayout.h"

#include <algorithm>
#include <cmath>

#include "quillaro/core/CuelineGeometry.h"
#include "quillaro/core/LineBreaker.h"

namespace quillaro {

double CanvasGeometry::textWidthFor(double width, double margin) {
    const double available = width - 2 * margin;
    return available <= minimumTextWidth ? minimumTextWidth : available;
}

CanvasGeometry CanvasGeometry::make(const Layout& layout, const std::vector<PromptLine>& lines, double position,
                                    int cursor) {
    CanvasGeometry g;
    g.width = layout.width;
    g.height = layout.height;
    g.textWidth = textWidthFor(layout.width, layout.margin);
    g.pitch = layout.fontSize * layout.lineSpacing;
    g.eyeLine = layout.height * layout.eyeLine;
    g.index = LineBreaker::lineIndex(position, lines);
    const int i = int(std::floor(g.index));
    // The lines from first up to but not including end are kept, cut to the script: at index 2.4
    // with a leadIn of 5, first is 0, not -3.
    g.first = std::max(i - layout.leadIn, 0);
    g.end = std::min(i + layout.leadOut, int(lines.size()));
    g.cursorLine = LineBreaker::line(cursor, lines);
    g.bandTop = CuelineGeometry::bandOffset(g.cursorLine, g.index, g.first, g.pitch, g.eyeLine);
    return g;
}

CanvasOverlays CanvasOverlays::make(const Inputs& in) {
    CanvasOverlays o;
    o.marker = in.showEyeLine;
    o.browsingOverlay = in.browsing && in.barActive;
    o.clearsBadge = in.recording;
    o.chapterRail = in.navigable && in.barActive && !in.chapterFocused && in.chapters >= 2;
    o.hud = in.jumpAnnounced;
    o.badge = in.recording;
    o.takesInput = in.navigable && in.barActive;
    return o;
}

}  // namespace quillaro
