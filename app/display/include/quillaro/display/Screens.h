#pragma once

#include <QRect>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/core/DisplaySelector.h"
#include "quillaro/display/RandrMonitors.h"

class QScreen;

namespace quillaro {

// The connected screens as the rest of the system sees them: each QScreen with its display
// identifier, name and hardware, read from its RandR monitor, output and EDID.
namespace Screens {

// What Qt tells of a screen, for matching it to its monitor.
struct ScreenKey {
    std::string name;
    QRect nativeGeometry;  // in device pixels
    double width = 0;      // the frame in points
    double height = 0;
};

// Each screen's description, matched in order to the first monitor not taken of its name (the one
// of its geometry when several have it); a screen without a monitor is its own output.
std::vector<DisplayTarget> describe(const std::vector<ScreenKey>& screens, const std::vector<RandrMonitor>& monitors);

// One DisplayTarget for every connected screen, in Qt's screen order; a screen that only spans
// others (the X server's own monitor of an output whose defined monitors were taken off) is none.
std::vector<DisplayTarget> connected();
// The screen's display identifier; none for a screen that is no longer connected.
std::optional<std::uint32_t> displayID(const QScreen* screen);
// The connected screen with that identifier.
QScreen* screenWithDisplayID(std::uint32_t id);

// Another of Qt's screens holds this one and more: a window manager that takes such a spanning
// monitor for one of its heads may put a full-screen window on it instead.
bool insideAnother(const QScreen* screen);

}  // namespace Screens

}  // namespace quillaro
