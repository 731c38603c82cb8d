/*
 * Reports when this side of the connection reads the first DAMAGE event for a mapped window of a
 * given process. The constructor subscribes to the root's events and negotiates DAMAGE; wait()
 * then drains the queue and sleeps on the socket, while handle() takes each window from created to
 * mapped by the right process to drawn, with that state in one map. Construct it before the
 * process starts, since windows that already exist are never looked up, and call reset() between
 * processes so that windows recorded for the last one no longer match.
 */
#pragma once

// Watches an X server for the first paint of a process's top-level window: a window made on the
// root is followed from its creation, and the first drawing into it after it was mapped, as the
// DAMAGE extension reports it, is that process's first painted window.

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <poll.h>

namespace quillaro::bench {

class FirstPaint {
public:
    using Clock = std::chrono::steady_clock;

    explicit FirstPaint(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(connection_.get())) throw std::runtime_error("cannot open the X display " + display);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data->root;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_.get(), &damageExtension);
        if (!damage || !damage->present) throw std::runtime_error("the X server has no DAMAGE extension");
        damageNotify_ = damage->first_event;
        queryDamageVersion();
        const uint32_t events = uint32_t{XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(connection_.get(), root_, XCB_CW_EVENT_MASK, &events);
        pidAtom_ = atom("_NET_WM_PID");
        xcb_flush(connection_.get());
    }

    // When a top-level window of the process was first drawn into after it was mapped; none by
    // the deadline.
    std::optional<Clock::time_point> wait(pid_t pid, Clock::time_point deadline) {
        while (Clock::now() < deadline) {
            while (auto* event = xcb_poll_for_event(connection_.get())) {
                // Taken before handle(), whose property read is a round trip to the server and
                // would otherwise count towards the result.
                const auto when = Clock::now();
                const bool found = handle(event, pid);
                std::free(event);
                if (found) return when;
            }
            if (xcb_connection_has_error(connection_.get())) throw std::runtime_error("lost the X display");
            pollfd fd{xcb_get_file_descriptor(connection_.get()), POLLIN, 0};
            // Whole milliseconds, so 0.4 ms left becomes 0 and is raised to 1; a negative value
            // would make poll() wait without end.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            ::poll(&fd, 1, static_cast<int>(std::max<long long>(1, left.count())));
        }
        return std::nullopt;
    }

    // Forgets the windows seen so far (the previous process's).
    void reset() { windows_.clear(); }

private:
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    struct Window {
        // Set only when the window is mapped and its _NET_WM_PID is the process waited for, so it
        // also carries the owner check.
        bool mapped = false;
    };

    static inline xcb_extension_t damageExtension{"DAMAGE", 0};
    enum : uint8_t { DamageQueryVersion = 0, DamageCreate = 1 };
    // Every drawing into the window is reported, so the first one after the map is never missed.
    enum : uint8_t { ReportRawRectangles = 0 };

    // One layout for both requests: the version query sends 12 bytes, with `first` and `second` as
    // the version wanted, and the create sends all 16, with them as the new damage id and the
    // drawable. xcb fills in the first four bytes itself.
    struct DamageRequest {
        uint8_t major = 0;
        uint8_t minor = 0;
        uint16_t length = 0;
        uint32_t first = 0;
        uint32_t second = 0;
        uint8_t level = 0;
        uint8_t pad[3] = {};
    };

    // Sends a DAMAGE request of `bytes` bytes of `request`; its sequence number.
    unsigned send(uint8_t minor, DamageRequest& request, std::size_t bytes, bool hasReply) {
        const xcb_protocol_request_t header{2, &damageExtension, minor, static_cast<uint8_t>(hasReply ? 0 : 1)};
        // xcb_send_request uses the two entries before the pointer it is given, so the data starts
        // at parts[2].
        iovec parts[4];
        parts[2].iov_base = &request;
        parts[2].iov_len = bytes;
        parts[3].iov_base = nullptr;
        // Padding to a multiple of four: 13 bytes would need 3, the 12 and 16 sent here need 0.
        parts[3].iov_len = -bytes & 3;
        return xcb_send_request(connection_.get(), hasReply ? XCB_REQUEST_CHECKED : 0, parts + 2, &header);
    }

    void queryDamageVersion() {
        DamageRequest request;
        request.first = 1;
        request.second = 1;
        const unsigned sequence = send(DamageQueryVersion, request, 12, true);
        xcb_generic_error_t* error = nullptr;
        void* reply = xcb_wait_for_reply(connection_.get(), sequence, &error);
        std::free(reply);
        if (error) {
            std::free(error);
            throw std::runtime_error("the X server refused DAMAGE 1.1");
        }
    }

    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(connection_.get(),
                                            xcb_intern_atom(connection_.get(), 0, std::strlen(name), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return found;
    }

    std::optional<pid_t> ownerOf(xcb_window_t window) {
        auto* reply = xcb_get_property_reply(
            connection_.get(), xcb_get_property(connection_.get(), 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::optional<pid_t> pid;
        // A window without the property gives a length of 0, and so no owner.
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

    bool handle(xcb_generic_event_t* event, pid_t pid) {
        // The top bit marks an event sent by another client: 0x93 becomes 0x13, MapNotify. An X
        // error, say for a window already gone, has type 0 and matches no branch.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (created->parent != root_) return false;
            // Followed from its creation, before the program can map and draw it.
            const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            // Once a window manager reparents the window, the root's mask no longer reports its
            // map, but this one does.
            xcb_change_window_attributes(connection_.get(), created->window, XCB_CW_EVENT_MASK, &events);
            DamageRequest request;
            request.first = xcb_generate_id(connection_.get());
            request.second = created->window;
            request.level = ReportRawRectangles;
            send(DamageCreate, request, sizeof request, false);
            // Without the flush both requests could sit in xcb's buffer while wait() sleeps.
            xcb_flush(connection_.get());
            windows_[created->window] = {};
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const auto window = windows_.find(mapped->window);
            // The owner is read at the map because a window has no properties yet when it is
            // created.
            if (window != windows_.end() && ownerOf(mapped->window) == pid) window->second.mapped = true;
        } else if (type == XCB_DESTROY_NOTIFY) {
            windows_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
        } else if (type == damageNotify_) {
            // DamageNotify: response type, level, sequence, then the drawable.
            uint32_t drawable = 0;
            std::memcpy(&drawable, reinterpret_cast<const char*>(event) + 4, 4);
            const auto window = windows_.find(drawable);
            return window != windows_.end() && window->second.mapped;
        }
        return false;
    }

    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    xcb_window_t root_ = 0;
    uint8_t damageNotify_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    std::map<xcb_window_t, Window> windows_;
};

}  // namespace quillaro::bench
