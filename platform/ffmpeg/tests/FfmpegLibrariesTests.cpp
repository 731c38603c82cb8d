/*
 * Checks, in the process's own memory map and through real calls, that FFmpeg is loaded by the
 * first forwarded call and not before, and that failed lookups throw FfmpegMissing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ForwardingChecks.h"
#include "quillaro/ffmpeg/FfmpegLibraries.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

using namespace quillaro;

namespace {

// The slash pins the start of the file name while its end stays open, so "libavutil.so.59" also
// matches a mapped "/usr/lib/libavutil.so.59.8.100", the file behind the soname link. An
// unreadable map counts as not mapped.
bool mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/" + library) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

// Linking the forwarding functions loads nothing of FFmpeg; the first call opens all five
// libraries and hands arguments and results (pointers, structs by value, buffers) through.
TEST(FfmpegLibraries, OpenedOnTheFirstCallAndCallsGoThrough) {
    const auto libraries = ffmpeg::libraryNames();
    ASSERT_EQ(libraries.size(), 5u);
    // Holds only while nothing in this process has called FFmpeg.
    for (const auto& library : libraries) EXPECT_FALSE(mapped(library)) << library;
    EXPECT_FALSE(ffmpeg::loaded());

    const AVCodec* h264 = avcodec_find_decoder(AV_CODEC_ID_H264);
    ASSERT_NE(h264, nullptr);
    EXPECT_STREQ(h264->name, "h264");
    EXPECT_TRUE(ffmpeg::loaded());
    for (const auto& library : libraries) EXPECT_TRUE(mapped(library)) << library;

    EXPECT_EQ(av_rescale(10, 3, 2), 15);
    // 90 ticks of 1/90 s make one second, which is 1000 ticks of 1/1000 s.
    EXPECT_EQ(av_rescale_q(90, AVRational{1, 90}, AVRational{1, 1000}), 1000);
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    EXPECT_EQ(av_strerror(AVERROR_INVALIDDATA, text, sizeof text), 0);
    EXPECT_STREQ(text, "Invalid data found when processing input");
}

TEST(FfmpegLibraries, AMissingLibraryOrFunctionIsATypedError) {
    const auto lookup = [](const char* name, const std::vector<std::string>& libraries) {
        // Only the throw matters, so the pointer found is dropped.
        ffmpeg::function(name, libraries);
    };
    test::expectLookupFailures<FfmpegMissing>(
        lookup, "av_frame_alloc", ffmpeg::libraryNames(), "av_no_such_function",
        "Movies can't be read or written: FFmpeg's libraries can't be loaded (");
}
