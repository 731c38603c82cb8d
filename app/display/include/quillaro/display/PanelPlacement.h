#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

namespace quillaro {

// A connected screen as the panel's placement needs it, in global coordinates with the origin at
// the top left: its display id (none when the platform gives it none), its frame and its visible
// frame (the work area, without panels and docks).
struct PanelScreen {
    std::optional<std::uint32_t> id;
    QRect frame;
    QRect visibleFrame;

    bool operator==(const PanelScreen&) const = default;
};

// The screen for the panel, and whether it is the cue display's own.
struct PanelScreenChoice {
    PanelScreen screen;
    bool sharesCuelineScreen = false;

    bool operator==(const PanelScreenChoice&) const = default;
};

namespace PanelPlacement {

inline constexpr QSize panelSize{380, 700};

// Off the cue display's screen when another is connected, preferring the working screen (the
// one with the focused window); nothing when no connected screen carries the chosen id. Screens
// are in the platform's order; those without an id are skipped.
std::optional<PanelScreenChoice> screenBeside(std::uint32_t cueDisplay, std::optional<std::uint32_t> working,
                                              const std::vector<PanelScreen>& screens);
// Flush in the bottom-right corner of the visible frame.
QPoint defaultOrigin(const QRect& visibleFrame);
// The panel's origin on a screen. A remembered origin is judged by the card (`card` in the
// panel's coordinates), not by the transparent frame around it: it is used when the card would
// meet the visible frame, moved the least distance that puts the whole card inside; otherwise
// the default corner.
QPoint origin(const QRect& visibleFrame, std::optional<QPoint> remembered, const QRect& card);

}  // namespace PanelPlacement

}  // namespace quillaro
