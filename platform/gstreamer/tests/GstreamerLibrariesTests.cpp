/*
 * Checks that GStreamer stays unloaded until the first forwarded call, then builds real caps and a
 * small pipeline to prove that the variadic functions rebuilt over va_list and single calls behave
 * as expected. The last test looks up a missing library and function.
 */
#include <gtest/gtest.h>

#include <gst/gst.h>

#include "ForwardingChecks.h"
#include "quillaro/gstreamer/GstreamerLibraries.h"

using namespace quillaro;

// Linking the forwarding functions loads nothing of GStreamer; the first call opens its libraries,
// and calls with variable arguments hand every argument on, up to the terminating null.
TEST(GstreamerLibraries, OpenedOnTheFirstCallAndVariableArgumentsGoThrough) {
    // Holds only while nothing in this process has called GStreamer, so it comes before every
    // other call.
    for (const auto& library : gstreamer::libraryNames()) EXPECT_FALSE(test::isLoaded(library)) << library;
    EXPECT_FALSE(gstreamer::loaded());

    gst_init(nullptr, nullptr);
    EXPECT_TRUE(gstreamer::loaded());
    for (const auto& library : gstreamer::libraryNames()) EXPECT_TRUE(test::isLoaded(library)) << library;

    GstCaps* caps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, 1280, "height", G_TYPE_INT, 720, nullptr);
    // A fraction takes two ints after its type, so 30000 and 1001 are one value; misreading the
    // list would shift what follows.
    gst_caps_set_simple(caps, "format", G_TYPE_STRING, "NV12", "framerate", gst_fraction_get_type(), 30000, 1001,
                        nullptr);
    // Setting fields extends the one structure rather than adding another.
    ASSERT_EQ(gst_caps_get_size(caps), 1u);
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    EXPECT_STREQ(gst_structure_get_name(structure), "video/x-raw");
    gint width = 0, height = 0;
    EXPECT_TRUE(gst_structure_get_int(structure, "width", &width));
    EXPECT_TRUE(gst_structure_get_int(structure, "height", &height));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_STREQ(gst_structure_get_string(structure, "format"), "NV12");
    const GValue* rate = gst_structure_get_value(structure, "framerate");
    ASSERT_TRUE(rate && G_VALUE_HOLDS(rate, gst_fraction_get_type()));
    EXPECT_EQ(gst_value_get_fraction_numerator(rate), 30000);
    EXPECT_EQ(gst_value_get_fraction_denominator(rate), 1001);
    // Inline in the header, so it arrives at the forwarded gst_mini_object_unref.
    gst_caps_unref(caps);

    // Four elements added in one call and three linked in another; a chain whose first link is
    // taken already is refused.
    GstElement* pipeline = gst_pipeline_new("links");
    GstElement* source = gst_element_factory_make("fakesrc", nullptr);
    GstElement* queue = gst_element_factory_make("queue", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    GstElement* after = gst_element_factory_make("identity", nullptr);
    ASSERT_TRUE(pipeline && source && queue && sink && after);
    gst_bin_add_many(GST_BIN(pipeline), source, queue, sink, after, nullptr);
    EXPECT_TRUE(gst_element_link_many(source, queue, sink, nullptr));
    // The queue's only source pad already feeds sink, so the first link fails and after is never
    // linked to sink.
    EXPECT_FALSE(gst_element_link_many(queue, after, sink, nullptr));
    // The last element of the list reached the bin, so the walk didn't stop early.
    EXPECT_EQ(GST_OBJECT_PARENT(after), GST_OBJECT_CAST(pipeline));
    // The bin took over its elements' references when they were added, so this frees all four as
    // well.
    gst_object_unref(pipeline);
}

TEST(GstreamerLibraries, AMissingLibraryOrFunctionIsATypedError) {
    const auto lookup = [](const char* name, const std::vector<std::string>& libraries) {
        // Takes the list given instead of the shared libraries, so a wrong name can be tried
        // without disturbing them.
        gstreamer::function(name, libraries);
    };
    test::expectLookupFailures<GstreamerMissing>(
        lookup, "gst_init", gstreamer::libraryNames(), "gst_no_such_function",
        "The camera can't be used: GStreamer's libraries can't be loaded (");
}
