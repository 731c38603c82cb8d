/*
 * Checks how a list of camera formats is turned into capture modes, each a size, a frame rate and
 * the encodings offered there. A format first derives its own encodings from its colours and its
 * ProRes flag. CaptureModes::from then takes the formats of one size and, for each rate their
 * ranges reach, joins their encodings. The tests fix what is left out and the order of sizes,
 * rates and encodings.
 */
#include "quillaro/link/CaptureModes.h"

#include <unordered_set>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

using C = ColourMode;
using F = VideoFormat;

// Encodings are compared as vectors, so their order in the expected lists counts too.
const VideoEncoding hevcSdr{F::hevc, C::sdr}, h264Sdr{F::h264, C::sdr}, hevcHdr{F::hevc, C::hdr},
    proResSdr{F::proRes, C::sdr}, proResHdr{F::proRes, C::hdr}, proResLog{F::proRes, C::log};

// With the defaults a format has SDR and no ProRes, which yields just hevcSdr and h264Sdr.
CaptureFormat format(CameraResolution size, std::vector<ClosedRange<double>> ranges, std::set<ColourMode> colours = {C::sdr},
                     bool proRes = false) {
    return {size, std::move(ranges), std::move(colours), proRes};
}

// Drops the encodings, so a test can compare the order of sizes and rates alone.
std::vector<std::pair<CameraResolution, std::int64_t>> sizesAndRates(const std::vector<CaptureMode>& modes) {
    std::vector<std::pair<CameraResolution, std::int64_t>> out;
    for (const auto& m : modes) out.emplace_back(m.resolution, m.frameRate);
    return out;
}

TEST(CaptureFormat, Encodings) {
    struct Case {
        std::set<ColourMode> colours;
        bool proRes;
        std::vector<VideoEncoding> encodings;
    };
    // The two SDR encodings come out even for an empty colour set. HDR adds one for HEVC, and log
    // adds nothing without ProRes. With ProRes each colour in the set adds one, so {log} gives the
    // SDR pair and proResLog. The order in which colours are listed has no effect, as std::set
    // sorts them.
    const Case cases[] = {
        {{C::sdr}, false, {hevcSdr, h264Sdr}},
        {{C::sdr, C::hdr, C::log}, false, {hevcSdr, h264Sdr, hevcHdr}},
        {{C::log, C::hdr, C::sdr}, true, {hevcSdr, h264Sdr, hevcHdr, proResSdr, proResHdr, proResLog}},
        {{C::hdr}, true, {hevcSdr, h264Sdr, hevcHdr, proResHdr}},
        {{}, true, {hevcSdr, h264Sdr}},
        {{C::log}, true, {hevcSdr, h264Sdr, proResLog}},
    };
    for (const auto& c : cases) EXPECT_EQ(format({1920, 1080}, {}, c.colours, c.proRes).encodings(), c.encodings);
}

TEST(CaptureFormat, EqualityAndHashing) {
    const auto base = format({1920, 1080}, {{1, 30}}, {C::sdr, C::hdr});
    EXPECT_EQ(base, format({1920, 1080}, {{1, 30}}, {C::hdr, C::sdr}));
    EXPECT_NE(base, format({1920, 1080}, {{1, 60}}, {C::sdr, C::hdr}));
    EXPECT_NE(base, format({1920, 1080}, {{1, 30}}, {C::sdr, C::hdr}, true));
    std::unordered_set<CaptureFormat> set{base, format({1920, 1080}, {{1, 30}}, {C::hdr, C::sdr}),
                                          format({1280, 720}, {{1, 30}})};
    EXPECT_EQ(set.size(), 2u);
}

TEST(CaptureModes, SizesOutsideTheThreeGiveNothing) {
    EXPECT_TRUE(CaptureModes::from({}).empty());
    // Sizes must match exactly: 2160 by 3840 is an accepted size turned on its side, and it gives
    // nothing.
    EXPECT_TRUE(CaptureModes::from({format({1280, 960}, {{1, 30}}), format({1920, 1440}, {{1, 60}}),
                                    format({4032, 3024}, {{1, 30}}), format({2160, 3840}, {{1, 30}})})
                    .empty());
}

TEST(CaptureModes, OneFormatGivesOneModePerRateAscending) {
    // Both ranges reach 24, 25 and 30, yet each rate comes out once; 50 and 60 come from the
    // second range alone.
    const auto modes = CaptureModes::from({format({1920, 1080}, {{1, 30}, {1, 60}})});
    ASSERT_EQ(modes.size(), 5u);
    const std::int64_t rates[] = {24, 25, 30, 50, 60};
    for (std::size_t i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(modes[i].resolution, (CameraResolution{1920, 1080}));
        EXPECT_EQ(modes[i].frameRate, rates[i]);
        EXPECT_EQ(modes[i].encodings, (std::vector<VideoEncoding>{hevcSdr, h264Sdr}));
    }
}

TEST(CaptureModes, EncodingsOfTheFormatsOfferingEachRate) {
    // Up to 30 both formats apply, so the second adds hevcHdr, proResSdr and proResHdr after the
    // first one's pair, and the shared SDR pair is not repeated. At 50 and 60 only the first
    // format is left.
    const auto modes = CaptureModes::from({format({3840, 2160}, {{1, 60}}),
                                           format({3840, 2160}, {{1, 30}}, {C::sdr, C::hdr}, true)});
    const std::vector<VideoEncoding> both{hevcSdr, h264Sdr, hevcHdr, proResSdr, proResHdr};
    const std::vector<VideoEncoding> firstOnly{hevcSdr, h264Sdr};
    ASSERT_EQ(modes.size(), 5u);
    for (const auto& mode : modes)
        EXPECT_EQ(mode.encodings, mode.frameRate <= 30 ? both : firstOnly) << mode.frameRate;

    // Within a size the encodings follow the formats' order: the ProRes format first here.
    const auto swapped = CaptureModes::from({format({3840, 2160}, {{1, 30}}, {C::hdr}, true),
                                             format({3840, 2160}, {{1, 60}})});
    // The first mode is the one at 24. The second format's SDR pair is already in the list there
    // and adds nothing.
    EXPECT_EQ(swapped[0].encodings, (std::vector<VideoEncoding>{hevcSdr, h264Sdr, hevcHdr, proResHdr}));
}

TEST(CaptureModes, SizesInTheirFixedOrderAndEmptyRangeLists) {
    // The input starts with the smallest size, but the modes come out from the largest down, and
    // 1920 by 1440 is dropped. A range such as {24, 24} includes its bounds, so it still offers
    // one rate.
    const auto modes = CaptureModes::from({format({1280, 720}, {{30, 30}}), format({1920, 1440}, {{30, 30}}),
                                           format({3840, 2160}, {{24, 24}}), format({1920, 1080}, {{60, 60}}),
                                           format({1920, 1080}, {}, {C::hdr}, true)});
    EXPECT_EQ(sizesAndRates(modes), (std::vector<std::pair<CameraResolution, std::int64_t>>{
                                        {{3840, 2160}, 24}, {{1920, 1080}, 60}, {{1280, 720}, 30}}));
    // The format without ranges is never selected, so its HDR and ProRes are nowhere.
    EXPECT_EQ(modes[1].encodings, (std::vector<VideoEncoding>{hevcSdr, h264Sdr}));
    EXPECT_TRUE(CaptureModes::from({format({1920, 1080}, {})}).empty());
}

}  // namespace
}  // namespace quillaro
