/*
 * Describes the application's screens as display targets by pairing each with a RandR monitor,
 * whose EDID, where it parses, supplies the name and the ids. Screens that strictly contain
 * another are left out beforehand. describe() works on plain keys and monitors, while the lookups
 * between a QScreen and its id build the list afresh at each call and match by index.
 */
#include "quillaro/display/Screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "quillaro/display/DisplayId.h"

namespace quillaro::Screens {

namespace {

// A free monitor that matches in both name and geometry wins; failing that, the first free one of
// that name is used. `taken` keeps two screens of the same name from sharing one monitor.
std::optional<std::size_t> monitorOf(const ScreenKey& screen, const std::vector<RandrMonitor>& monitors,
                                     const std::vector<bool>& taken) {
    std::optional<std::size_t> first;
    for (std::size_t m = 0; m < monitors.size(); ++m) {
        if (taken[m] || monitors[m].name != screen.name) continue;
        if (monitors[m].geometry == screen.nativeGeometry) return m;
        if (!first) first = m;
    }
    return first;
}

// A 1280 x 720 screen at a ratio of 1.5 gets a native rectangle of 1920 x 1080, while the last two
// fields stay 1280 and 720.
ScreenKey keyOf(const QScreen* screen) {
    const QRect g = screen->geometry();
    const double ratio = screen->devicePixelRatio();
    return {screen->name().toStdString(),
            QRect(g.topLeft() * ratio, g.size() * ratio), double(g.width()), double(g.height())};
}

// Equal rectangles do not span each other, so of two screens showing the same area neither is
// dropped.
bool spans(const QScreen* outer, const QScreen* inner) {
    return outer != inner && outer->geometry().contains(inner->geometry()) && outer->geometry() != inner->geometry();
}

// The X server's own monitor of an output shows through as soon as a monitor defined on that
// output goes: it spans the screens still defined there, and is none of its own.
bool spansAnother(const QScreen* screen, const QList<QScreen*>& screens) {
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* other) { return spans(screen, other); });
}

std::vector<DisplayTarget> describeApplication(std::vector<QScreen*>* order = nullptr) {
    std::vector<ScreenKey> keys;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (spansAnother(screen, screens)) continue;
        keys.push_back(keyOf(screen));
        // Filled in step with `keys`, and describe() returns one target per key, so order[i] and
        // targets[i] are the same screen.
        if (order) order->push_back(screen);
    }
    return describe(keys, readRandrMonitors());
}

}  // namespace

std::vector<DisplayTarget> describe(const std::vector<ScreenKey>& screens, const std::vector<RandrMonitor>& monitors) {
    std::vector<DisplayTarget> targets;
    std::vector<bool> taken(monitors.size(), false);
    for (const ScreenKey& screen : screens) {
        DisplayTarget t;
        t.width = screen.width;
        t.height = screen.height;
        t.name = screen.name;
        // Without a matching monitor the screen's own name stands in for the output, and the id is
        // built without an EDID.
        std::string output = screen.name;
        std::optional<Edid> edid;
        int xScreen = 0;
        if (const auto m = monitorOf(screen, monitors, taken)) {
            taken[*m] = true;
            output = monitors[*m].output;
            edid = Edid::parse(monitors[*m].edid);
            xScreen = monitors[*m].xScreen;
        }
        if (edid) {
            if (!edid->name.empty()) t.name = edid->name;
            t.vendorID = edid->vendorID();
            t.modelID = edid->modelID();
        }
        // On hardware a monitor bears its output's name; either one names a laptop's panel.
        t.isBuiltin = isBuiltinOutput(screen.name) || isBuiltinOutput(output);
        t.id = displayId(output, edid, xScreen);
        targets.push_back(std::move(t));
    }
    return targets;
}

std::vector<DisplayTarget> connected() { return describeApplication(); }

// Also gives no value for a screen that spans another, as it is not in the list.
std::optional<std::uint32_t> displayID(const QScreen* screen) {
    if (!screen) return std::nullopt;
    std::vector<QScreen*> order;
    const auto targets = describeApplication(&order);
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == screen) return targets[i].id;
    return std::nullopt;
}

// If two targets had the same id, the first in screen order would be returned; an unknown id gives
// null.
QScreen* screenWithDisplayID(std::uint32_t id) {
    std::vector<QScreen*> order;
    const auto targets = describeApplication(&order);
    for (std::size_t i = 0; i < order.size(); ++i)
        if (targets[i].id == id) return order[i];
    return nullptr;
}

// Looks the opposite way from spansAnother(): true for the inner screen. Null gives false.
bool insideAnother(const QScreen* screen) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screen && std::any_of(screens.begin(), screens.end(), [&](const QScreen* other) { return spans(other, screen); });
}

}  // namespace quillaro::Screens
