/*
 * Holds the width limits of the side panes and shares out a row between them. fit() brings stored
 * widths into those limits and lets PaneLayout divide the space, while minimumRow() adds up the
 * least such a row needs. Both set aside pageKeeps() for the page.
 */
#include "quillaro/editor/SidePane.h"

#include <algorithm>

#include "quillaro/core/PaneLayout.h"

namespace quillaro {

SidePanes::WidthRange SidePanes::widthRange(SidePane pane) {
    switch (pane) {
        case SidePane::ai: return {340, 600};
        case SidePane::version: return {240, 620};
        case SidePane::camera: return {280, 380};
        case SidePane::sound: return {260, 360};
        case SidePane::history: return {240, 460};
        case SidePane::appearance: return {300, 460};
    }
    return {};
}

std::unordered_map<SidePane, double> SidePanes::fit(const std::vector<std::pair<SidePane, double>>& open,
                                                    double available) {
    std::vector<PaneLayout::Pane> panes;
    panes.reserve(open.size());
    for (const auto& [pane, stored] : open) {
        const WidthRange range = widthRange(pane);
        // A stored ai width of 900 becomes 600 and one of 100 becomes 340; the lower limit goes
        // along as the pane's minimum.
        panes.emplace_back(std::max(std::min(stored, range.upper), range.lower), range.lower);
    }
    const std::vector<double> widths = PaneLayout::fit(panes, available, pageKeeps(open.size()));
    std::unordered_map<SidePane, double> fitted;
    for (std::size_t i = 0; i < open.size(); ++i) fitted[open[i].first] = widths[i];
    return fitted;
}

double SidePanes::pageKeeps(std::size_t panes) { return 280 + 10 * double(panes); }

// With ai and version open, 300 for the page plus 340 and 240 gives 880.
double SidePanes::minimumRow(const std::vector<std::pair<SidePane, double>>& open) {
    double row = pageKeeps(open.size());
    for (const auto& pane : open) row += widthRange(pane.first).lower;
    return row;
}

}  // namespace quillaro
