#pragma once

#include <vector>

namespace quillaro {

// How the side panes of the editor window share its width.
struct PaneLayout {
    PaneLayout() = delete;

    struct Pane {
        double preferred = 0;
        double minimum = 0;

        // A pane never prefers less than its minimum.
        Pane(double preferred, double minimum);
        bool operator==(const Pane&) const = default;
    };

    // One width per pane: the preferred widths when they fit the room (available minus kept), else
    // each pane gives up width in proportion to how far it can shrink, never below its minimum.
    static std::vector<double> fit(const std::vector<Pane>& panes, double available, double keeping);
};

}  // namespace quillaro
