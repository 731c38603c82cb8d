// The GStreamer functions the program calls, defined here under their own names: each finds the
// real function in the libraries on its first call and hands the call on. GStreamer's own type
// variables (GST_TYPE_FRACTION and the like) cannot be handed on: callers use the types' functions.
#include <cstdarg>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include "quillaro/gstreamer/GstreamerLibraries.h"

// The real function of that name, looked up once.
#define QUILLARO_GSTREAMER(name)                                                                            \
    ([] {                                                                                                   \
        static const auto real = reinterpret_cast<decltype(&::name)>(quillaro::gstreamer::function(#name)); \
        return real;                                                                                        \
    }())

// Each use of the macro has its own lambda and so its own static pointer: the lookup runs once for
// that use, even when threads race to it. If the lookup throws, the static stays uninitialised and
// the next call tries again. The parameter types here must match the header's exactly, because its
// declaration gives these definitions C linkage; a different list would declare a C++ overload
// instead.
GType gst_app_sink_get_type() {
    return QUILLARO_GSTREAMER(gst_app_sink_get_type)();
}
GstSample* gst_app_sink_pull_sample(GstAppSink* a) {
    return QUILLARO_GSTREAMER(gst_app_sink_pull_sample)(a);
}
// The callbacks go in as given, so GStreamer calls them directly with c as their data, not by way
// of this file. Both must stay valid until GStreamer is done with them.
void gst_app_sink_set_callbacks(GstAppSink* a, GstAppSinkCallbacks* b, gpointer c, GDestroyNotify d) {
    QUILLARO_GSTREAMER(gst_app_sink_set_callbacks)(a, b, c, d);
}
gboolean gst_bin_add(GstBin* a, GstElement* b) {
    return QUILLARO_GSTREAMER(gst_bin_add)(a, b);
}
// The cast macros need the type functions too: GST_BIN(x) expands to a call of this one when cast
// checks are on.
GType gst_bin_get_type() {
    return QUILLARO_GSTREAMER(gst_bin_get_type)();
}
// GStreamer runs b on whichever thread posts the message, not on the thread that set it.
void gst_bus_set_sync_handler(GstBus* a, GstBusSyncHandler b, gpointer c, GDestroyNotify d) {
    QUILLARO_GSTREAMER(gst_bus_set_sync_handler)(a, b, c, d);
}
guint gst_caps_get_size(const GstCaps* a) {
    return QUILLARO_GSTREAMER(gst_caps_get_size)(a);
}
GstStructure* gst_caps_get_structure(const GstCaps* a, guint b) {
    return QUILLARO_GSTREAMER(gst_caps_get_structure)(a, b);
}
GstCaps* gst_caps_new_any() {
    return QUILLARO_GSTREAMER(gst_caps_new_any)();
}
GstClockTime gst_clock_get_time(GstClock* a) {
    return QUILLARO_GSTREAMER(gst_clock_get_time)(a);
}
GType gst_clock_get_type() {
    return QUILLARO_GSTREAMER(gst_clock_get_type)();
}
// The caller owns the reference returned; no wrapper here adds or drops one, so ownership is what
// the real function defines.
GstCaps* gst_device_get_caps(GstDevice* a) {
    return QUILLARO_GSTREAMER(gst_device_get_caps)(a);
}
gchar* gst_device_get_display_name(GstDevice* a) {
    return QUILLARO_GSTREAMER(gst_device_get_display_name)(a);
}
GstStructure* gst_device_get_properties(GstDevice* a) {
    return QUILLARO_GSTREAMER(gst_device_get_properties)(a);
}
GType gst_device_get_type() {
    return QUILLARO_GSTREAMER(gst_device_get_type)();
}
guint gst_device_monitor_add_filter(GstDeviceMonitor* a, const gchar* b, GstCaps* c) {
    return QUILLARO_GSTREAMER(gst_device_monitor_add_filter)(a, b, c);
}
GstBus* gst_device_monitor_get_bus(GstDeviceMonitor* a) {
    return QUILLARO_GSTREAMER(gst_device_monitor_get_bus)(a);
}
// The caller owns both the list and a reference to each device in it.
GList* gst_device_monitor_get_devices(GstDeviceMonitor* a) {
    return QUILLARO_GSTREAMER(gst_device_monitor_get_devices)(a);
}
GstDeviceMonitor* gst_device_monitor_new() {
    return QUILLARO_GSTREAMER(gst_device_monitor_new)();
}
gboolean gst_device_monitor_start(GstDeviceMonitor* a) {
    return QUILLARO_GSTREAMER(gst_device_monitor_start)(a);
}
void gst_device_monitor_stop(GstDeviceMonitor* a) {
    QUILLARO_GSTREAMER(gst_device_monitor_stop)(a);
}
GstElement* gst_element_factory_make(const gchar* a, const gchar* b) {
    return QUILLARO_GSTREAMER(gst_element_factory_make)(a, b);
}
GstClockTime gst_element_get_base_time(GstElement* a) {
    return QUILLARO_GSTREAMER(gst_element_get_base_time)(a);
}
GType gst_element_get_type() {
    return QUILLARO_GSTREAMER(gst_element_get_type)();
}
gboolean gst_element_link(GstElement* a, GstElement* b) {
    return QUILLARO_GSTREAMER(gst_element_link)(a, b);
}
GstStateChangeReturn gst_element_set_state(GstElement* a, GstState b) {
    return QUILLARO_GSTREAMER(gst_element_set_state)(a, b);
}
GType gst_fraction_get_type() {
    return QUILLARO_GSTREAMER(gst_fraction_get_type)();
}
GType gst_fraction_range_get_type() {
    return QUILLARO_GSTREAMER(gst_fraction_range_get_type)();
}
// Both pointers go through untouched, so GStreamer can take its own options out of the caller's
// arguments; null for both means there are none.
void gst_init(int* a, char*** b) {
    QUILLARO_GSTREAMER(gst_init)(a, b);
}
void gst_message_parse_error(GstMessage* a, GError** b, gchar** c) {
    QUILLARO_GSTREAMER(gst_message_parse_error)(a, b, c);
}
// Callers reach this without naming it: gst_caps_unref and gst_sample_unref are inline in
// GStreamer's headers and end in this call.
void gst_mini_object_unref(GstMiniObject* a) {
    QUILLARO_GSTREAMER(gst_mini_object_unref)(a);
}
void gst_object_unref(gpointer a) {
    QUILLARO_GSTREAMER(gst_object_unref)(a);
}
GstBus* gst_pipeline_get_bus(GstPipeline* a) {
    return QUILLARO_GSTREAMER(gst_pipeline_get_bus)(a);
}
GType gst_pipeline_get_type() {
    return QUILLARO_GSTREAMER(gst_pipeline_get_type)();
}
GstElement* gst_pipeline_new(const gchar* a) {
    return QUILLARO_GSTREAMER(gst_pipeline_new)(a);
}
void gst_pipeline_use_clock(GstPipeline* a, GstClock* b) {
    QUILLARO_GSTREAMER(gst_pipeline_use_clock)(a, b);
}
// The GST_RESOURCE_ERROR macro expands to this call, so comparing an error's domain with it needs
// the forwarding.
GQuark gst_resource_error_quark() {
    return QUILLARO_GSTREAMER(gst_resource_error_quark)();
}
// The buffer, like the caps and segment below, is borrowed from the sample: it must not be used
// after the sample's last reference goes unless the caller takes its own.
GstBuffer* gst_sample_get_buffer(GstSample* a) {
    return QUILLARO_GSTREAMER(gst_sample_get_buffer)(a);
}
GstCaps* gst_sample_get_caps(GstSample* a) {
    return QUILLARO_GSTREAMER(gst_sample_get_caps)(a);
}
GstSegment* gst_sample_get_segment(GstSample* a) {
    return QUILLARO_GSTREAMER(gst_sample_get_segment)(a);
}
guint64 gst_segment_to_running_time(const GstSegment* a, GstFormat b, guint64 c) {
    return QUILLARO_GSTREAMER(gst_segment_to_running_time)(a, b, c);
}
void gst_structure_free(GstStructure* a) {
    QUILLARO_GSTREAMER(gst_structure_free)(a);
}
gboolean gst_structure_get_int(const GstStructure* a, const gchar* b, gint* c) {
    return QUILLARO_GSTREAMER(gst_structure_get_int)(a, b, c);
}
const gchar* gst_structure_get_name(const GstStructure* a) {
    return QUILLARO_GSTREAMER(gst_structure_get_name)(a);
}
const gchar* gst_structure_get_string(const GstStructure* a, const gchar* b) {
    return QUILLARO_GSTREAMER(gst_structure_get_string)(a, b);
}
const GValue* gst_structure_get_value(const GstStructure* a, const gchar* b) {
    return QUILLARO_GSTREAMER(gst_structure_get_value)(a, b);
}
GType gst_system_clock_get_type() {
    return QUILLARO_GSTREAMER(gst_system_clock_get_type)();
}
void gst_util_set_object_arg(GObject* a, const gchar* b, const gchar* c) {
    QUILLARO_GSTREAMER(gst_util_set_object_arg)(a, b, c);
}
gint gst_value_get_fraction_denominator(const GValue* a) {
    return QUILLARO_GSTREAMER(gst_value_get_fraction_denominator)(a);
}
gint gst_value_get_fraction_numerator(const GValue* a) {
    return QUILLARO_GSTREAMER(gst_value_get_fraction_numerator)(a);
}
const GValue* gst_value_get_fraction_range_max(const GValue* a) {
    return QUILLARO_GSTREAMER(gst_value_get_fraction_range_max)(a);
}
const GValue* gst_value_get_fraction_range_min(const GValue* a) {
    return QUILLARO_GSTREAMER(gst_value_get_fraction_range_min)(a);
}
guint gst_value_list_get_size(const GValue* a) {
    return QUILLARO_GSTREAMER(gst_value_list_get_size)(a);
}
GType gst_value_list_get_type() {
    return QUILLARO_GSTREAMER(gst_value_list_get_type)();
}
const GValue* gst_value_list_get_value(const GValue* a, guint b) {
    return QUILLARO_GSTREAMER(gst_value_list_get_value)(a, b);
}
// The real function fills in the caller's frame. Each successful map needs one
// gst_video_frame_unmap; a failed one needs none.
gboolean gst_video_frame_map(GstVideoFrame* a, const GstVideoInfo* b, GstBuffer* c, GstMapFlags d) {
    return QUILLARO_GSTREAMER(gst_video_frame_map)(a, b, c, d);
}
void gst_video_frame_unmap(GstVideoFrame* a) {
    QUILLARO_GSTREAMER(gst_video_frame_unmap)(a);
}
gboolean gst_video_info_from_caps(GstVideoInfo* a, const GstCaps* b) {
    return QUILLARO_GSTREAMER(gst_video_info_from_caps)(a, b);
}

// The functions with variable arguments, through their va_list and single forms.
void gst_bin_add_many(GstBin* bin, GstElement* first, ...) {
    // C++ can't pass its own "..." on to another variadic function, so the list is walked here and
    // each element goes through the gst_bin_add above.
    va_list rest;
    va_start(rest, first);
    // The terminating null is the only end mark: without it va_arg would read past the arguments.
    // A null first adds nothing. The result of each add is dropped, so a refused element doesn't
    // keep the later ones out.
    for (GstElement* element = first; element; element = va_arg(rest, GstElement*)) gst_bin_add(bin, element);
    va_end(rest);
}
GstCaps* gst_caps_new_simple(const char* media, const char* field, ...) {
    // Starts with one structure named media and no fields, so the new caps have a single reference
    // and are writable, as setting the fields requires. This function and the va_list one have no
    // definition of their own here; the macro only needs their declarations.
    GstCaps* caps = QUILLARO_GSTREAMER(gst_caps_new_empty_simple)(media);
    va_list rest;
    va_start(rest, field);
    // field is the first name and rest starts at its type: "width", then G_TYPE_INT, 1280,
    // "height", and so on to the null. The callee moves through rest, leaving it fit only for
    // va_end.
    QUILLARO_GSTREAMER(gst_caps_set_simple_valist)(caps, field, rest);
    va_end(rest);
    return caps;
}
// Changes caps in place, so they must be writable, with no other holder of a reference.
void gst_caps_set_simple(GstCaps* caps, const char* field, ...) {
    va_list rest;
    va_start(rest, field);
    QUILLARO_GSTREAMER(gst_caps_set_simple_valist)(caps, field, rest);
    va_end(rest);
}
// Links neighbours in the order given and stops at the first refusal; links made before it stay. A
// null second leaves nothing to link and gives TRUE.
gboolean gst_element_link_many(GstElement* first, GstElement* second, ...) {
    va_list rest;
    va_start(rest, second);
    gboolean linked = TRUE;
    // The comma runs left to right, so first takes the old to before to moves on. With source,
    // queue, sink, null it links source to queue, then queue to sink, and ends at the null. After
    // a refusal one more argument is read, at most the null, before linked ends the loop.
    for (GstElement* to = second; to && linked; first = to, to = va_arg(rest, GstElement*))
        linked = gst_element_link(first, to);
    va_end(rest);
    return linked;
}
