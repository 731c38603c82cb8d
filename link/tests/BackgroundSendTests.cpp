/*
 * Checks two decisions about sending takes: whether a background send still has work and what it
 * shows, and which kind of copy is shared. Both use tables of named cases, and the name is printed
 * on failure to tell which row went wrong.
 */
#include "quillaro/link/BackgroundSend.h"

#include <gtest/gtest.h>

#include "CameraSamples.h"
#include "quillaro/link/ShareCopy.h"

namespace quillaro {
namespace {

using Take = BackgroundSend::Take;

TEST(BackgroundSend, WorkFinishingAndProgress) {
    struct Case {
        const char* name;
        BackgroundSend send;
        bool hasWork, isFinished;
        std::optional<int> percent;
        const char* subtitle;
    };
    // Each take gives its size and the bytes requested. Together that is 150 of 400, or 37.5 %,
    // shown as 37.
    const std::vector<Take> two{{100, 100}, {300, 50}};
    // After the takes come recording, connected and the seconds of quiet. Recording keeps the send
    // unfinished even after 99 quiet seconds, while a lost connection ends it with takes still
    // left. Exactly 20 seconds is not yet finished, 20.5 is.
    const Case cases[] = {
        {"idle", {{}, false, true, 0}, false, true, std::nullopt, "0 takes \u00B7 preparing"},
        {"recording", {{}, true, true, 0}, true, false, std::nullopt, "Saving the take"},
        {"recording long quiet", {two, true, true, 99}, true, false, 37, "Saving the take"},
        {"not connected", {two, false, false, 0}, false, true, 37, "2 takes \u00B7 37%"},
        {"quiet exactly the limit", {two, false, true, 20.0}, true, false, 37, "2 takes \u00B7 37%"},
        {"quiet past the limit", {two, false, true, 20.5}, true, true, 37, "2 takes \u00B7 37%"},
        {"one take, size unknown", {{{std::nullopt, 500}}, false, true, 0}, true, false, std::nullopt,
         "1 take \u00B7 preparing"},
        {"requested past the size", {{{100, 250}}, false, true, 0}, true, false, 100, "1 take \u00B7 100%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.send.hasWork(), c.hasWork) << c.name;
        EXPECT_EQ(c.send.isFinished(), c.isFinished) << c.name;
        EXPECT_EQ(c.send.percent(), c.percent) << c.name;
        EXPECT_EQ(c.send.subtitle(), c.subtitle) << c.name;
    }
    const BackgroundSend send{two, false, true, 0};
    EXPECT_EQ(send.sentBytes(), 150);
    EXPECT_EQ(send.totalBytes(), 400);
    // Bytes requested past a take's size count up to that size, and a take of unknown size adds
    // nothing, so 250 of 100 and 9 make 100.
    EXPECT_EQ((BackgroundSend{{{100, 250}, {std::nullopt, 9}}, false, true, 0}.sentBytes()), 100);
    EXPECT_EQ(BackgroundSend::title(), "Sending takes to your computer");
}

TEST(ShareCopy, Choice) {
    const auto compatible = [](ShareCopy::Preset p) { return ShareCopy{ShareCopy::Compatible{p}}; };
    const ShareCopy original{ShareCopy::Original{}}, silenced{ShareCopy::Silenced{}};
    const auto p1080 = compatible(ShareCopy::Preset::h264At1080p), p720 = compatible(ShareCopy::Preset::h264At720p);
    struct Case {
        const char* name;
        CameraSettings settings;
        std::optional<std::int64_t> byteCount;
        bool silenced;
        ShareCopy expected;
    };
    using F = VideoFormat;
    using C = ColourMode;
    // HDR, Log and ProRes need a compatible copy at any size, and so does a file over the limit;
    // this goes before silencing. Otherwise silenced decides between the other two kinds. An
    // unknown size does not count as too large. A picture of 1280 by 720 gets the 720p preset, and
    // 1282 by 721 already the 1080p one.
    const Case cases[] = {
        {"SDR HEVC at the limit", test::phoneSettings(), ShareCopy::largestOriginal, false, original},
        {"one byte more", test::phoneSettings(), ShareCopy::largestOriginal + 1, false, p1080},
        {"SDR H.264 of unknown size", test::phoneSettings({1280, 720}, 30, F::h264), std::nullopt, false, original},
        {"silenced", test::phoneSettings({1280, 720}, 30, F::h264), std::nullopt, true, silenced},
        {"HDR at 720", test::phoneSettings({1280, 720}, 30, F::hevc, C::hdr), 10, true, p720},
        {"Log at 721", test::phoneSettings({1282, 721}, 30, F::proRes, C::log), 10, false, p1080},
        {"ProRes SDR 4K", test::phoneSettings({3840, 2160}, 30, F::proRes, C::sdr), 10, true, p1080},
        {"too large at 720", test::phoneSettings({1280, 720}), ShareCopy::largestOriginal + 1, true, p720},
    };
    for (const auto& c : cases) EXPECT_EQ(ShareCopy::choice(c.settings, c.byteCount, c.silenced), c.expected) << c.name;
    EXPECT_EQ(ShareCopy::original(false), original);
    EXPECT_EQ(ShareCopy::original(true), silenced);
}

}  // namespace
}  // namespace quillaro
