#pragma once

#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

namespace quillaro {

// One monitor of the X server as RandR describes it (RandR 1.5 monitors; before 1.5, each lit
// output).
struct RandrMonitor {
    std::string name;    // what Qt names the screen: the monitor's name, on hardware its output's
    QRect geometry;      // in device pixels of its X screen
    std::string output;  // its first output's name; the monitor's own name when it has no output
    std::vector<std::uint8_t> edid;  // that output's EDID property; empty without one
    int xScreen = 0;

    bool operator==(const RandrMonitor&) const = default;
};

// The monitors of every X screen of the application's X connection, in screen order; nothing
// when the application does not run on X11 or the server has no RandR.
std::vector<RandrMonitor> readRandrMonitors();

}  // namespace quillaro
