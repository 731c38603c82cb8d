/*
 * Shares a width among panes: they get their preferred widths if these fit, and otherwise shrink
 * towards their minimums, each in proportion to what it can give up.
 */
#include "quillaro/core/PaneLayout.h"

#include <algorithm>

namespace quillaro {

PaneLayout::Pane::Pane(double preferredWidth, double minimumWidth)
    : preferred(std::max(preferredWidth, minimumWidth)), minimum(minimumWidth) {}

std::vector<double> PaneLayout::fit(const std::vector<Pane>& panes, double available, double keeping) {
    std::vector<double> widths;
    if (panes.empty()) return widths;
    double total = 0;
    double slack = 0;
    for (const auto& p : panes) {
        total += p.preferred;
        slack += p.preferred - p.minimum;
    }
    double room = available - keeping;
    const auto preferredWidths = [&] {
        for (const auto& p : panes) widths.push_back(p.preferred);
        return widths;
    };
    if (room > 0 && total <= room) return preferredWidths();
    if (room <= 0) {
        if (total <= 0) return preferredWidths();
        room = 0;
    }
    // No pane can shrink, and the division below would be by zero.
    if (slack <= 0) {
        for (const auto& p : panes) widths.push_back(p.minimum);
        return widths;
    }
    // With preferred 300 and 200, minimums 200 and 150 and room for 425, the overflow is 75 and
    // the slack 150, giving 250 and 175.
    const double overflow = std::min(slack, total - room);
    for (const auto& p : panes) widths.push_back(p.preferred - overflow * (p.preferred - p.minimum) / slack);
    return widths;
}

}  // namespace quillaro
