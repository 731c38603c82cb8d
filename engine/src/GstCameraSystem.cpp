/*
 * Lists the cameras that GStreamer's device monitor knows, with their formats and a lasting
 * identifier, and reports when one comes or goes. The monitor starts once, at start() or the first
 * devices() call; if GStreamer cannot be opened its pointer stays null and the list is empty. The
 * callback stored by watch() is called from the monitor's bus handler. access() stands apart from
 * this and tries the device nodes directly.
 */
#include "quillaro/engine/GstCameraSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "GstSupport.h"
#include "quillaro/gstreamer/GstreamerLibraries.h"
#include "quillaro/engine/CameraPermission.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;

// A missing structure, a missing field and a field that is not a single string, such as a list,
// all give an empty text.
std::string text(const GstStructure* s, const char* field) {
    const gchar* v = s ? gst_structure_get_string(s, field) : nullptr;
    return v ? v : "";
}

// The value types by their functions: GStreamer is opened on first use, and its type variables
// (what GST_VALUE_HOLDS_FRACTION and the like read) are not handed on.
std::optional<Fraction> fraction(const GValue* v) {
    if (!v || !G_VALUE_HOLDS(v, gst_fraction_get_type())) return std::nullopt;
    return Fraction{gst_value_get_fraction_numerator(v), gst_value_get_fraction_denominator(v)};
}

// Caps give a rate in one of three shapes: 30/1 becomes the span 30 to 30, a list of 30/1 and 15/1
// becomes two such spans, and a range from 1/1 to 60/1 becomes one span.
std::vector<FrameRateSpan> rates(const GstStructure* s) {
    std::vector<FrameRateSpan> out;
    const GValue* v = gst_structure_get_value(s, "framerate");
    if (!v) return out;
    if (auto f = fraction(v)) {
        out.push_back({*f, *f});
    } else if (G_VALUE_HOLDS(v, gst_value_list_get_type())) {
        for (guint i = 0; i < gst_value_list_get_size(v); ++i) {
            if (auto f = fraction(gst_value_list_get_value(v, i))) out.push_back({*f, *f});
        }
    } else if (G_VALUE_HOLDS(v, gst_fraction_range_get_type())) {
        auto lo = fraction(gst_value_get_fraction_range_min(v));
        auto hi = fraction(gst_value_get_fraction_range_max(v));
        if (lo && hi) out.push_back({*lo, *hi});
    }
    // A rate of 0/1 stands for "variable": it is no rate to run at.
    std::erase_if(out, [](const FrameRateSpan& r) { return r.highest.value() <= 0; });
    return out;
}

std::vector<CameraFormat> formats(GstCaps* caps) {
    std::vector<CameraFormat> out;
    if (!caps) return out;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        const std::string media = gst_structure_get_name(s);
        if (media != "video/x-raw" && media != "image/jpeg") continue;
        gint w = 0, h = 0;
        // Fails for a width or height given as a range or list, so only formats of one fixed size
        // are kept.
        if (!gst_structure_get_int(s, "width", &w) || !gst_structure_get_int(s, "height", &h)) continue;
        CameraFormat f;
        f.resolution = {w, h};
        f.rates = rates(s);
        f.media = media;
        if (media == "video/x-raw") {
            f.pixelFormat = text(s, "format");
            if (f.pixelFormat.empty()) continue;  // a list of formats is no one format
        }
        out.push_back(std::move(f));
    }
    return out;
}

// Finds the link in the folder that resolves to the same file as the node, and returns its name
// alone. A missing folder or node gives an empty text, which stableId() takes as a cue to try the
// next source.
std::string linkTo(const std::string& folder, const std::string& node) {
    std::error_code ec;
    const fs::path target = fs::canonical(node, ec);
    if (ec) return "";
    std::set<std::string> names;  // sorted, so the answer does not hang on listing order
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code e;
        if (fs::canonical(entry.path(), e) == target && !e) names.insert(entry.path().filename().string());
    }
    return names.empty() ? "" : *names.begin();
}

}  // namespace

struct GstCameraSystem::Monitor {
    GstDeviceMonitor* monitor = nullptr;
    std::once_flag started;
    // Guards only changed; monitor is written once, inside the call_once on started.
    std::mutex lock;
    std::function<void()> changed;

    // Runs on whichever thread posts the message. The callback is copied under the lock and called
    // outside it, so it may itself call watch().
    static GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer self) {
        auto* m = static_cast<Monitor*>(self);
        const auto type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_DEVICE_ADDED || type == GST_MESSAGE_DEVICE_REMOVED) {
            std::function<void()> changed;
            {
                std::lock_guard guard(m->lock);
                changed = m->changed;
            }
            if (changed) changed();
        }
        // Nothing here reads messages from the bus, so passing them on would let them pile up in
        // its queue.
        return GST_BUS_DROP;
    }

    // Without GStreamer there is no monitor, and no camera to list.
    void start() {
        try {
            ensureGstreamer();
        } catch (const GstreamerMissing&) {
            return;
        }
        monitor = gst_device_monitor_new();
        gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
        GstBus* bus = gst_device_monitor_get_bus(monitor);
        // Set before the monitor starts, so that its first messages already meet the handler.
        gst_bus_set_sync_handler(bus, &Monitor::onMessage, this, nullptr);
        gst_object_unref(bus);
        gst_device_monitor_start(monitor);
    }
};

GstCameraSystem::GstCameraSystem() : monitor_(std::make_unique<Monitor>()) {}

GstCameraSystem::~GstCameraSystem() {
    // Waits for a start running on another thread.
    std::call_once(monitor_->started, [] {});
    // Null when the monitor was never started or GStreamer could not be opened.
    if (!monitor_->monitor) return;
    gst_device_monitor_stop(monitor_->monitor);
    GstBus* bus = gst_device_monitor_get_bus(monitor_->monitor);
    // The handler holds a bare pointer to the Monitor, which is freed after this body; it is taken
    // off in case the bus outlives it.
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(monitor_->monitor);
}

void GstCameraSystem::start() {
    std::call_once(monitor_->started, [this] { monitor_->start(); });
}

// Node numbers can change between boots, so the names are tried from the most lasting down: the
// device's own link, the link of its port, serial and bus path, and last the node. Serial A1 on
// bus path usb-1 gives "serial:A1@usb-1"; either part alone is enough.
std::string GstCameraSystem::stableId(const std::string& node, const std::string& byIdFolder,
                                      const std::string& byPathFolder, const std::string& serial,
                                      const std::string& busPath) {
    if (auto name = linkTo(byIdFolder, node); !name.empty()) return "by-id:" + name;
    if (auto name = linkTo(byPathFolder, node); !name.empty()) return "by-path:" + name;
    if (!serial.empty() || !busPath.empty()) return "serial:" + serial + "@" + busPath;
    return node;
}

std::vector<CameraDevice> GstCameraSystem::devices() {
    start();
    std::vector<CameraDevice> out;
    if (!monitor_->monitor) return out;
    std::set<std::string> nodes;
    // The list and the devices in it belong to this method, which releases both at the end.
    GList* list = gst_device_monitor_get_devices(monitor_->monitor);
    for (GList* l = list; l; l = l->next) {
        GstDevice* device = GST_DEVICE(l->data);
        GstStructure* props = gst_device_get_properties(device);
        std::string node = text(props, "device.path");
        // Some providers give the node under this property instead.
        if (node.empty()) node = text(props, "api.v4l2.path");
        // Another provider may list the same node again; the first listing counts.
        if (!node.empty() && nodes.insert(node).second) {
            CameraDevice d;
            d.source.id = stableId(node, "/dev/v4l/by-id", "/dev/v4l/by-path", text(props, "device.serial"),
                                   text(props, "device.bus_path"));
            gchar* name = gst_device_get_display_name(device);
            d.source.name = name ? name : node;
            g_free(name);
            GstCaps* caps = gst_device_get_caps(device);
            d.formats = formats(caps);
            if (caps) gst_caps_unref(caps);
            // Capture opens the node itself; the identifier serves only to recognise the camera
            // again.
            d.capture = {"v4l2src", {{"device", node}}};
            out.push_back(std::move(d));
        }
        if (props) gst_structure_free(props);
    }
    g_list_free_full(list, gst_object_unref);
    return out;
}

// Tries to open every /dev/video* node and collects 0 or the error number of each attempt, from
// which CameraPermission draws the answer. Without such nodes the list is empty.
MicrophoneAccess GstCameraSystem::access() {
    std::vector<int> results;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/dev", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("video", 0) != 0) continue;
        const int fd = ::open(entry.path().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // errno is read right after open(), before another call can overwrite it.
        results.push_back(fd >= 0 ? 0 : errno);
        if (fd >= 0) ::close(fd);
    }
    return CameraPermission::fromOpenResults(results);
}

// Replaces the earlier callback, and an empty one ends the notices. A message being handled at
// that moment may still call the old copy after this returns.
void GstCameraSystem::watch(std::function<void()> changed) {
    std::lock_guard guard(monitor_->lock);
    monitor_->changed = std::move(changed);
}

}  // namespace quillaro
