/*
 * Checks how a wanted set of camera settings is fitted to a device's capabilities, and which
 * options are listed for the current choices. The first two tests run tables through
 * SettingsChoice::closestSupported and compare the whole result, or its absence. The last one
 * builds SettingsChoice::Offered values and reads their lists, which hold exact matches only and
 * may be empty. The small builders supply a common baseline, so a case spells out just what
 * differs from it.
 */
#include "quillaro/link/SettingsChoice.h"

#include <gtest/gtest.h>

namespace quillaro {
namespace {

using Encodings = std::vector<VideoEncoding>;
// Modes built with this default can meet an SDR or an HDR wish, but not H.264, ProRes or log, so
// such a wish forces a fallback.
const Encodings hevcBoth{{VideoFormat::hevc, ColourMode::sdr}, {VideoFormat::hevc, ColourMode::hdr}};

CaptureMode mode(std::int64_t w, std::int64_t h, std::int64_t fps, Encodings encodings = hevcBoth) {
    return {{w, h}, fps, std::move(encodings)};
}

// Every capability set made here has the same limits: exposure bias from -2 to 2 and white balance
// from 2500 to 9000. The clamping cases expect exactly these ends.
CameraCapabilities caps(std::vector<LensCapabilities> lenses,
                        std::vector<Stabilisation> stabilisation = {Stabilisation::off, Stabilisation::standard}) {
    return {std::move(lenses), std::move(stabilisation), {-2, 2}, {2500, 9000}};
}

// Bias 0.5 and white balance 5600 lie inside the ranges set by caps(), and standard stabilisation
// is in its default list. A case that leaves them alone therefore sees them come back unchanged.
CameraSettings wanted(CameraResolution resolution = {1920, 1080}, std::int64_t fps = 30) {
    return {CameraLens::wide,        resolution,
            fps,                     VideoFormat::hevc,
            ColourMode::sdr,         Stabilisation::standard,
            ExposureSetting::locked(0.5), FocusSetting::locked,
            WhiteBalanceSetting::fixed(5600), true};
}

TEST(SettingsChoice, ClosestSupportedPicksByTheFallbackOrders) {
    // The answer is given as an edit of the wanted settings, so a field the edit does not touch is
    // also checked to have stayed the same.
    struct Case {
        const char* name;
        CameraCapabilities capabilities;
        CameraSettings wanted;
        std::function<void(CameraSettings&)> expect;  // applied to `wanted` to give the answer
    };
    // Only the wide lens is present, which is also the lens wanted() asks for, so lens fallback
    // plays no part in these cases.
    const auto wideWith = [](std::vector<CaptureMode> modes, std::vector<Stabilisation> stab = {Stabilisation::off,
                                                                                                Stabilisation::standard}) {
        return caps({{CameraLens::wide, std::move(modes)}}, std::move(stab));
    };
    auto with = [](auto change) {
        auto s = wanted();
        change(s);
        return s;
    };
    // Sizes are compared by pixel count: 1280 × 720 is 921,600, nearer to 2,073,600 than to
    // 8,294,400. Against 200 pixels, 100 and 300 are equally far and the larger wins. Rates break
    // a tie the other way: 45 is 15 from both 30 and 60 and gives 30, while 50 is nearer to 60.
    const std::vector<Case> cases = {
        {"supported settings come back unchanged", wideWith({mode(1920, 1080, 30)}), wanted(), [](auto&) {}},
        {"same pixel count: the earlier listed", wideWith({mode(1080, 1920, 30), mode(1920, 1080, 30)}), wanted(),
         [](auto& s) { s.resolution = {1080, 1920}; }},
        {"nearest pixel count", wideWith({mode(1920, 1080, 30), mode(3840, 2160, 30)}), wanted({1280, 720}),
         [](auto& s) { s.resolution = {1920, 1080}; }},
        {"halfway: the larger", wideWith({mode(100, 1, 30), mode(300, 1, 30)}), wanted({200, 1}),
         [](auto& s) { s.resolution = {300, 1}; }},
        {"frame rate tie: the lower", wideWith({mode(1920, 1080, 60), mode(1920, 1080, 30)}), wanted({1920, 1080}, 45),
         [](auto& s) { s.frameRate = 30; }},
        {"nearest frame rate", wideWith({mode(1920, 1080, 24), mode(1920, 1080, 30), mode(1920, 1080, 60)}),
         wanted({1920, 1080}, 50), [](auto& s) { s.frameRate = 60; }},
        {"format wins over colour",
         wideWith({mode(1920, 1080, 30,
                        {{VideoFormat::hevc, ColourMode::sdr}, {VideoFormat::hevc, ColourMode::hdr},
                         {VideoFormat::h264, ColourMode::log}})}),
         with([](auto& s) { s.colour = ColourMode::log; }),
         [](auto& s) {
             // HEVC is kept and log gives way, even though the mode offers log with H.264. SDR is
             // listed before HDR, so HDR is not picked by list order.
             s.colour = ColourMode::hdr;
         }},
        {"ProRes log falls to HEVC HDR", wideWith({mode(1920, 1080, 30)}),
         with([](auto& s) { s.format = VideoFormat::proRes, s.colour = ColourMode::log; }),
         [](auto& s) { s.format = VideoFormat::hevc, s.colour = ColourMode::hdr; }},
        {"bias and kelvin clamped", wideWith({mode(1920, 1080, 30)}),
         with([](auto& s) { s.exposure = ExposureSetting::locked(3.0), s.whiteBalance = WhiteBalanceSetting::fixed(12000); }),
         [](auto& s) { s.exposure = ExposureSetting::locked(2.0), s.whiteBalance = WhiteBalanceSetting::fixed(9000); }},
        {"below the ranges", wideWith({mode(1920, 1080, 30)}),
         with([](auto& s) { s.exposure = ExposureSetting::locked(-9), s.whiteBalance = WhiteBalanceSetting::fixed(1000); }),
         [](auto& s) { s.exposure = ExposureSetting::locked(-2), s.whiteBalance = WhiteBalanceSetting::fixed(2500); }},
        {"automatic stays automatic", wideWith({mode(1920, 1080, 30)}),
         with([](auto& s) { s.exposure = ExposureSetting::automatic(), s.whiteBalance = WhiteBalanceSetting::automatic(); }),
         [](auto&) {}},
        {"only cinematic offered", wideWith({mode(1920, 1080, 30)}, {Stabilisation::cinematic}),
         with([](auto& s) { s.stabilisation = Stabilisation::off; }),
         [](auto& s) { s.stabilisation = Stabilisation::cinematic; }},
        {"standard before off", wideWith({mode(1920, 1080, 30)}, {Stabilisation::off, Stabilisation::standard}),
         with([](auto& s) { s.stabilisation = Stabilisation::cinematic; }),
         [](auto& s) { s.stabilisation = Stabilisation::standard; }},
        {"no stabilisation listed", wideWith({mode(1920, 1080, 30)}, {}), wanted(),
         [](auto& s) { s.stabilisation = Stabilisation::off; }},
        {"missing telephoto: wide",
         caps({{CameraLens::front, {mode(1920, 1080, 30)}}, {CameraLens::wide, {mode(1920, 1080, 30)}}}),
         with([](auto& s) { s.lens = CameraLens::telephoto; }), [](auto& s) { s.lens = CameraLens::wide; }},
        {"missing telephoto, no wide: the first offered",
         caps({{CameraLens::wide, {}}, {CameraLens::front, {mode(1920, 1080, 30)}}}),
         with([](auto& s) { s.lens = CameraLens::telephoto; }), [](auto& s) { s.lens = CameraLens::front; }},
        {"focus and sound pass through", wideWith({mode(1920, 1080, 30)}),
         with([](auto& s) { s.focus = FocusSetting::face, s.recordsSound = false; }), [](auto&) {}},
    };
    for (const auto& c : cases) {
        // closestSupported returns an optional, so a case also fails here if no answer is found.
        auto expected = c.wanted;
        c.expect(expected);
        EXPECT_EQ(SettingsChoice::closestSupported(c.wanted, c.capabilities), expected) << c.name;
    }
}

// The third case has two modes that differ only in their encodings. The first is settled on before
// its encodings are looked at, so its empty list ends the search although the second mode would
// do.
TEST(SettingsChoice, ClosestSupportedFindsNothingToFilmWith) {
    const std::pair<const char*, CameraCapabilities> cases[] = {
        {"no lens", caps({})},
        {"lenses without modes", caps({{CameraLens::wide, {}}, {CameraLens::front, {}}})},
        {"chosen mode without encodings", caps({{CameraLens::wide, {mode(1920, 1080, 30, {}), mode(1920, 1080, 30)}}})},
    };
    for (const auto& [name, capabilities] : cases) {
        EXPECT_EQ(SettingsChoice::closestSupported(wanted(), capabilities), std::nullopt) << name;
    }
}

TEST(SettingsChoice, OfferedListsFollowTheCurrentChoices) {
    // The input is deliberately untidy: a lens without modes, sizes and rates unsorted and
    // repeated, and a stabilisation listed twice.
    const auto capabilities =
        caps({{CameraLens::ultraWide, {}},
              {CameraLens::wide,
               {mode(1920, 1080, 60), mode(3840, 2160, 30), mode(1920, 1080, 30),
                mode(1920, 1080, 30, {{VideoFormat::proRes, ColourMode::log}}),
                mode(1920, 1080, 24, {{VideoFormat::h264, ColourMode::sdr}, {VideoFormat::proRes, ColourMode::log}})}},
              {CameraLens::front, {mode(1280, 720, 30)}}},
             {Stabilisation::standard, Stabilisation::off, Stabilisation::standard});

    const SettingsChoice::Offered offered(wanted(), capabilities);
    EXPECT_EQ(offered.lenses, (std::vector<CameraLens>{CameraLens::wide, CameraLens::front}));
    // Four modes share 1920 × 1080, yet it is listed once. Sizes run from the largest down, rates
    // from the lowest up.
    EXPECT_EQ(offered.resolutions, (std::vector<CameraResolution>{{3840, 2160}, {1920, 1080}}));
    EXPECT_EQ(offered.frameRates, (std::vector<std::int64_t>{24, 30, 60}));
    // The first 30 fps mode only: the ProRes one after it is not looked at.
    EXPECT_EQ(offered.formats, (std::vector<VideoFormat>{VideoFormat::hevc}));
    EXPECT_EQ(offered.colours, (std::vector<ColourMode>{ColourMode::sdr, ColourMode::hdr}));
    // Unlike sizes and rates, this list is passed on untouched, with its order and its repeated
    // entry.
    EXPECT_EQ(offered.stabilisation, capabilities.stabilisation);

    // The 24 fps mode holds H.264 with SDR and ProRes with log. Formats show both, but colours
    // belong to the wanted format alone, so ProRes gives just log.
    auto at24 = wanted({1920, 1080}, 24);
    at24.format = VideoFormat::proRes;
    const SettingsChoice::Offered slow(at24, capabilities);
    EXPECT_EQ(slow.formats, (std::vector<VideoFormat>{VideoFormat::h264, VideoFormat::proRes}));
    EXPECT_EQ(slow.colours, (std::vector<ColourMode>{ColourMode::log}));
    // That mode has no HEVC, and the colours stay empty instead of being taken from another
    // format.
    at24.format = VideoFormat::hevc;
    EXPECT_TRUE(SettingsChoice::Offered(at24, capabilities).colours.empty());

    // Each list depends on the choices before it. Sizes need only the lens and are still there,
    // while rates, formats and colours need a size that matches exactly; no nearest one is sought.
    const SettingsChoice::Offered unknownSize(wanted({640, 480}), capabilities);
    EXPECT_EQ(unknownSize.resolutions.size(), 2u);
    EXPECT_TRUE(unknownSize.frameRates.empty());
    EXPECT_TRUE(unknownSize.formats.empty());
    EXPECT_TRUE(unknownSize.colours.empty());

    // The size is known, so its three rates are listed; 25 is not among them, which leaves no mode
    // to take formats from.
    const SettingsChoice::Offered unknownRate(wanted({1920, 1080}, 25), capabilities);
    EXPECT_EQ(unknownRate.frameRates.size(), 3u);
    EXPECT_TRUE(unknownRate.formats.empty());

    // The front lens does have 1280 × 720 at 30 fps, so falling back to it would give a rate and
    // fail the check.
    auto telephoto = wanted({1280, 720});
    telephoto.lens = CameraLens::telephoto;
    EXPECT_EQ(SettingsChoice::Offered(telephoto, capabilities).frameRates, (std::vector<std::int64_t>{}))
        << "a missing lens falls back to wide, which lacks 1280 × 720";

    // Stabilisation does not hang on the lenses, so it is listed even when there is nothing to
    // film with.
    const SettingsChoice::Offered none(wanted(), caps({{CameraLens::wide, {}}}, {Stabilisation::cinematic}));
    EXPECT_TRUE(none.lenses.empty() && none.resolutions.empty() && none.frameRates.empty() && none.formats.empty() &&
                none.colours.empty());
    EXPECT_EQ(none.stabilisation, (std::vector<Stabilisation>{Stabilisation::cinematic}));
}

}  // namespace
}  // namespace quillaro
