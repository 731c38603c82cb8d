/*
 * Checks the estimate of how much space a recording takes and how long the free space will last.
 * From the camera settings come bits per second, from these bytes per minute, and from these and
 * the free bytes the seconds left, after a reserve is taken off. One table uses ordinary settings,
 * the other extreme numbers that must neither wrap around nor give a negative time.
 */
#include "quillaro/link/RecordingSize.h"

#include <limits>

#include <gtest/gtest.h>

#include "CameraSamples.h"

namespace quillaro {
namespace {

constexpr std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();

TEST(RecordingSize, WorkedFigures) {
    using F = VideoFormat;
    using C = ColourMode;
    struct Case {
        CameraSettings settings;
        std::int64_t bits, bytesPerMinute, secondsLeft;
    };
    // In the first row 8,192,000 bits are 1,024,000 bytes a second, or 61,440,000 a minute. The
    // seconds fit a reserve of 1,000,000,000 bytes: the 9,000,000,000 left of 10,000,000,000 last
    // 8789.06 s, and the fraction is dropped.
    const std::vector<Case> cases = {
        {test::phoneSettings({1280, 720}, 30, F::hevc, C::sdr), 8'192'000, 61'440'000, 8'789},
        {test::phoneSettings({1920, 1080}, 30, F::hevc, C::sdr), 11'389'440, 85'420'800, 6'321},
        {test::phoneSettings({1920, 1080}, 30, F::h264, C::sdr), 16'988'160, 127'411'200, 4'238},
        {test::phoneSettings({1920, 1080}, 60, F::hevc, C::log), 28'185'600, 211'392'000, 2'554},
        {test::phoneSettings({3840, 2160}, 30, F::h264, C::hdr), 75'192'000, 563'940'000, 957},
        {test::phoneSettings({3840, 2160}, 30, F::proRes, C::sdr), 706'874'880, 5'301'561'600, 101},
    };
    for (const auto& c : cases) {
        const auto name = c.settings.resolution.id() + " " + std::string(rawValue(c.settings.format));
        EXPECT_EQ(RecordingSize::bitsPerSecond(c.settings), c.bits) << name;
        EXPECT_EQ(RecordingSize::bytesPerMinute(c.settings), c.bytesPerMinute) << name;
        EXPECT_EQ(RecordingSize::secondsLeft(10'000'000'000, c.settings), c.secondsLeft) << name;
        EXPECT_EQ(RecordingSize::secondsLeft(900'000'000, c.settings), 0) << name;
        // Free space exactly equal to the reserve already counts as none.
        EXPECT_EQ(RecordingSize::secondsLeft(RecordingSize::reserve, c.settings), 0) << name;
    }
    auto silent = test::phoneSettings();
    silent.recordsSound = false;  // the sound share counts all the same
    EXPECT_EQ(RecordingSize::bitsPerSecond(silent), 11'389'440);
}

TEST(RecordingSize, AbsurdPeerValuesStayInRange) {
    struct Case {
        const char* name;
        CameraSettings settings;
        std::int64_t freeBytes;
        std::int64_t bits, secondsLeft;
    };
    using F = VideoFormat;
    // Results stop at the 64-bit limits. The picture of 2^21 by 2^21 at a rate of 2^22 has a
    // product of 2^64, which would wrap to 0. With bytes per minute also held at the limit, the
    // free space less the reserve is just under one minute's worth, hence 59. The negative picture
    // stops at the lower limit before the 192,000 bits of sound are added, and a negative rate
    // gives 0 seconds.
    const std::vector<Case> cases = {
        {"free space beyond every figure", test::phoneSettings(), maxInt, 11'389'440, 6'478'542'956'180},
        {"the least free space", test::phoneSettings(), std::numeric_limits<std::int64_t>::min(), 11'389'440, 0},
        {"a ProRes picture past 64 bits", test::phoneSettings({maxInt, maxInt}, maxInt, F::proRes), maxInt, maxInt, 59},
        {"a ProRes product just past 64 bits", test::phoneSettings({1 << 21, 1 << 21}, 1 << 22, F::proRes), maxInt,
         maxInt, 59},
        {"a negative ProRes picture", test::phoneSettings({-maxInt, maxInt}, 30, F::proRes), maxInt,
         std::numeric_limits<std::int64_t>::min() + 192'000, 0},
        {"an HEVC picture past every bound", test::phoneSettings({maxInt, maxInt}, maxInt), maxInt, 40'192'000,
         1'835'862'268'283},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecordingSize::bitsPerSecond(c.settings), c.bits) << c.name;
        EXPECT_EQ(RecordingSize::secondsLeft(c.freeBytes, c.settings), c.secondsLeft) << c.name;
    }
}

}  // namespace
}  // namespace quillaro
