/*
 * Talks to the X server directly over the connection Qt already holds, to set window properties,
 * window shapes and window manager requests. The public functions fetch that connection first and
 * do nothing (or answer false) where there is none, as on a non-X11 platform. Property names
 * become atoms through a server round trip, and requests for the window manager go through one
 * helper that posts to the root window. xcb only queues requests, so the functions that change
 * something end with a flush.
 */
#include "quillaro/display/X11Windows.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace quillaro {

namespace {

constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
// The EWMH source indication for a pager or another direct user action. Its slot depends on the
// message: second for _NET_WM_DESKTOP, first for _NET_ACTIVE_WINDOW.
constexpr std::uint32_t fromPager = 2;

xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Blocks until the server replies. The atom is created if it doesn't exist yet, so XCB_ATOM_NONE
// means the request failed. xcb allocates replies with malloc, hence free.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// A _NET_WM request about the window, to the window manager through the root window.
void ask(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, std::uint32_t first, std::uint32_t second) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = first;
    event.data.data32[1] = second;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

// The default screen of the display Qt connected to (":0.1" is screen 1).
int screenNumber() {
    const QByteArray display = qgetenv("DISPLAY");
    const int dot = display.lastIndexOf('.');
    const int colon = display.lastIndexOf(':');
    // A dot counts only after the colon: ":0.1" gives 1, while ":0" and a host name with dots
    // before the colon give 0.
    return dot > colon ? display.mid(dot + 1).toInt() : 0;
}

}  // namespace

void showOnAllDesktops(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c || !window.isWindow()) return;
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t desktop = atom(c, "_NET_WM_DESKTOP");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    // The window manager reads the property when a window is mapped; once it is visible, a change
    // has to be requested by message.
    if (window.isVisible()) ask(c, id, desktop, allDesktops, fromPager);
    xcb_flush(c);
}

void takeFocus(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c || !window.isWindow()) return;
    ask(c, xcb_window_t(window.winId()), atom(c, "_NET_ACTIVE_WINDOW"), fromPager, XCB_CURRENT_TIME);
    xcb_flush(c);
}

bool compositingManagerRuns() {
    xcb_connection_t* c = connection();
    if (!c) return false;
    const xcb_atom_t selection = atom(c, ("_NET_WM_CM_S" + std::to_string(screenNumber())).c_str());
    if (selection == XCB_ATOM_NONE) return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void setWindowShape(QWidget& window, const QRegion& input, const std::optional<QRegion>& bounding) {
    xcb_connection_t* c = connection();
    if (!c || !window.windowHandle()) return;
    const double scale = window.devicePixelRatioF();
    const auto id = xcb_window_t(window.winId());
    const auto shape = [&](xcb_shape_kind_t kind, const QRegion& region) {
        std::vector<xcb_rectangle_t> rects;
        for (const QRect& r : region) {
            // Converts to device pixels, rounding outwards so that no partly covered pixel is
            // lost: at scale 1.5, x 1 and width 3 give left 1 and right 6.
            const int left = int(std::floor(r.x() * scale)), top = int(std::floor(r.y() * scale));
            const int right = int(std::ceil((r.x() + r.width()) * scale));
            const int bottom = int(std::ceil((r.y() + r.height()) * scale));
            rects.push_back({std::int16_t(left), std::int16_t(top), std::uint16_t(right - left), std::uint16_t(bottom - top)});
        }
        // Rounding can make neighbouring rectangles overlap, so no sorted order is promised. An
        // empty region sends zero rectangles, which leaves an empty shape.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0, std::uint32_t(rects.size()),
                             rects.data());
    };
    shape(XCB_SHAPE_SK_INPUT, input);
    // Without a bounding region the window's present bounding shape stays untouched.
    if (bounding) shape(XCB_SHAPE_SK_BOUNDING, *bounding);
    xcb_flush(c);
}

void setTransientFor(QWidget& window, QWidget* owner) {
    xcb_connection_t* c = connection();
    if (!c) return;
    const auto id = xcb_window_t(window.winId());
    if (owner) {
        // The owner may be a child widget; its top-level window is the one named.
        const auto parent = xcb_window_t(owner->window()->winId());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &parent);
    } else {
        xcb_delete_property(c, id, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(c);
}

}  // namespace quillaro
