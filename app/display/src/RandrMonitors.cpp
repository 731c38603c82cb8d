/*
 * Asks the X server for its monitors over the connection Qt already holds, and returns their
 * names, geometry, outputs and EDID bytes. It walks the X screens one by one and reads each by one
 * of two ways, depending on the RandR version the server reports. Failure is quiet: without X11,
 * RandR or a version reply the list is empty, and a screen whose resources can't be read is
 * skipped. Each reply is waited for before the next request is sent, so a call costs several round
 * trips.
 */
#include "quillaro/display/RandrMonitors.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace quillaro {

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// XCB replies are allocated with malloc and belong to the caller, so they must go through free and
// not delete. A null reply is held as null and has to be tested before use.
template <class T>
Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

// Null when there is no application or when Qt runs on another platform than X11. Qt owns the
// connection, so it must not be closed here.
xcb_connection_t* applicationConnection() {
    auto* app = qGuiApp;
    if (!app) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The name in the reply isn't null-terminated, so its length has to be passed along.
std::string atomName(xcb_connection_t* c, xcb_atom_t atom) {
    auto r = reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!r) return {};
    return std::string(xcb_get_atom_name_name(r.get()), std::size_t(xcb_get_atom_name_name_length(r.get())));
}

// The argument 1 means only if it exists: the server doesn't create the atom, and an unknown name
// gives XCB_ATOM_NONE.
xcb_atom_t existingAtom(xcb_connection_t* c, const char* name) {
    auto r = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Output {
    std::string name;
    std::vector<std::uint8_t> edid;
};

// Name and EDID are read independently, so either may come back empty while the other is filled.
Output readOutput(xcb_connection_t* c, xcb_randr_output_t output, xcb_timestamp_t config, xcb_atom_t edidAtom) {
    Output out;
    auto info = reply(xcb_randr_get_output_info_reply(c, xcb_randr_get_output_info(c, output, config), nullptr));
    if (info)
        out.name.assign(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                        std::size_t(xcb_randr_get_output_info_name_length(info.get())));
    if (edidAtom == XCB_ATOM_NONE) return out;
    // 128 units of 32 bits: the base block and its first extensions.
    auto prop = reply(xcb_randr_get_output_property_reply(
        c, xcb_randr_get_output_property(c, output, edidAtom, XCB_ATOM_ANY, 0, 128, 0, 0), nullptr));
    // EDID is a string of bytes, so a property in units of 16 or 32 bits is ignored; a missing
    // property has format 0 and leaves the bytes empty too.
    if (prop && prop->format == 8) {
        const auto* data = xcb_randr_get_output_property_data(prop.get());
        out.edid.assign(data, data + xcb_randr_get_output_property_data_length(prop.get()));
    }
    return out;
}

// RandR 1.5: the monitors, with the outputs that make them.
void readMonitors(xcb_connection_t* c, xcb_window_t root, int screen, xcb_timestamp_t config, xcb_atom_t edidAtom,
                  std::vector<RandrMonitor>& into) {
    // The argument 1 asks for active monitors only.
    auto r = reply(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
    if (!r) return;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(r.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t* m = it.data;
        RandrMonitor monitor;
        monitor.name = atomName(c, m->name);
        monitor.geometry = QRect(m->x, m->y, m->width, m->height);
        monitor.xScreen = screen;
        // A monitor may be made of several outputs; the first one stands for it. One without
        // outputs keeps an empty EDID.
        if (xcb_randr_monitor_info_outputs_length(m) > 0) {
            Output output = readOutput(c, xcb_randr_monitor_info_outputs(m)[0], config, edidAtom);
            monitor.output = std::move(output.name);
            monitor.edid = std::move(output.edid);
        }
        // Keeps the output name filled in when there is no output or its name couldn't be read.
        if (monitor.output.empty()) monitor.output = monitor.name;
        into.push_back(std::move(monitor));
    }
}

// Before RandR 1.5: every connected output that lights a CRTC.
void readOutputs(xcb_connection_t* c, const xcb_randr_get_screen_resources_current_reply_t* resources, int screen,
                 xcb_atom_t edidAtom, std::vector<RandrMonitor>& into) {
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources);
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources);
    for (int i = 0; i < count; ++i) {
        auto info = reply(xcb_randr_get_output_info_reply(
            c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
        // A connected output without a CRTC shows nothing and has no position, so it is left out.
        if (!info || info->connection != XCB_RANDR_CONNECTION_CONNECTED || info->crtc == XCB_NONE) continue;
        auto crtc = reply(xcb_randr_get_crtc_info_reply(
            c, xcb_randr_get_crtc_info(c, info->crtc, resources->config_timestamp), nullptr));
        if (!crtc) continue;
        Output output = readOutput(c, outputs[i], resources->config_timestamp, edidAtom);
        // There is no separate monitor name here, so the output's name serves as both.
        into.push_back({output.name, QRect(crtc->x, crtc->y, crtc->width, crtc->height), output.name,
                        std::move(output.edid), screen});
    }
}

}  // namespace

std::vector<RandrMonitor> readRandrMonitors() {
    std::vector<RandrMonitor> monitors;
    xcb_connection_t* c = applicationConnection();
    if (!c) return monitors;
    // This reply is cached by XCB and belongs to the connection, so it isn't wrapped for freeing
    // like the others.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_randr_id);
    if (!extension || !extension->present) return monitors;
    // Tells the server that this client speaks 1.5; the answer is the version to go by.
    auto version = reply(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    if (!version) return monitors;
    // The minor number decides only within major version 1: 1.4 is too old, 1.5 will do, and 2.0
    // passes by its major number.
    const bool hasMonitors = version->major_version > 1 || version->minor_version >= 5;
    const xcb_atom_t edidAtom = existingAtom(c, "EDID");
    int screen = 0;
    // The index is advanced in the loop header, so a screen skipped below still counts and later
    // ones keep their right number.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it), ++screen) {
        const xcb_window_t root = it.data->root;
        // Needed on both paths: its configuration timestamp goes along with the later output
        // queries.
        auto resources = reply(xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, root), nullptr));
        if (!resources) continue;
        if (hasMonitors)
            readMonitors(c, root, screen, resources->config_timestamp, edidAtom, monitors);
        else
            readOutputs(c, resources.get(), screen, edidAtom, monitors);
    }
    return monitors;
}

}  // namespace quillaro
