#pragma once

#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillaro {

// The editor's side panes, in the order the editor places them beside the page.
enum class SidePane { ai, version, camera, sound, history, appearance };

namespace SidePanes {

inline constexpr std::array<SidePane, 6> all{SidePane::ai,    SidePane::version, SidePane::camera,
                                             SidePane::sound, SidePane::history, SidePane::appearance};

// The narrowest and widest a pane is drawn, in points.
struct WidthRange {
    double lower = 0;
    double upper = 0;
    bool operator==(const WidthRange&) const = default;
};
WidthRange widthRange(SidePane pane);

// How wide each open pane is drawn: the open panes in SidePane order with their stored widths,
// and the width of the whole row of page and panes. Each pane prefers its stored width held to
// its range; when they do not fit beside 280 + 10 per pane kept for the page, each gives up
// width in proportion to how far it can shrink, never below its range.
std::unordered_map<SidePane, double> fit(const std::vector<std::pair<SidePane, double>>& open, double available);

// What the page keeps beside that many panes: 280, and 10 for each pane's edge.
double pageKeeps(std::size_t panes);
// The narrowest row that holds the page's keep and every open pane at its lower bound: below
// it the panes would have to go under their minimums.
double minimumRow(const std::vector<std::pair<SidePane, double>>& open);

}  // namespace SidePanes

}  // namespace quillaro
