/*
 * Checks the quick settings: their names, the short text shown for a current value, and the menu
 * offered for each setting. A menu is worked out from the current settings and the phone's
 * capabilities, and each of its options holds a title, a selected mark and complete settings to
 * apply. The tests compare titles and marks through two small helpers and look into the carried
 * settings where a choice has to be adapted to the phone.
 */
#include "quillaro/link/QuickSettings.h"

#include <unordered_set>

#include <gtest/gtest.h>

#include "CameraSamples.h"
#include "quillaro/link/SettingsChoice.h"

namespace quillaro {
namespace {

using Q = QuickSetting;

std::vector<std::string> titles(const std::vector<QuickOption>& options) {
    std::vector<std::string> out;
    for (const auto& o : options) out.push_back(o.title);
    return out;
}

// Returns a list instead of one title, so a menu with no mark, or with two, shows up in the
// comparison.
std::vector<std::string> selected(const std::vector<QuickOption>& options) {
    std::vector<std::string> out;
    for (const auto& o : options)
        if (o.isSelected) out.push_back(o.title);
    return out;
}

TEST(QuickSetting, Cases) {
    EXPECT_EQ(allCases<Q>().size(), 9u);
    // The order is checked at both ends, with resolution first and sound last.
    EXPECT_EQ(allCases<Q>().front(), Q::resolution);
    EXPECT_EQ(allCases<Q>().back(), Q::sound);
    EXPECT_EQ(fromRawValue<Q>("whiteBalance"), Q::whiteBalance);
    // The title is not accepted as a raw value, even where the two differ only in case and a
    // space.
    EXPECT_EQ(fromRawValue<Q>("White balance"), std::nullopt);
    EXPECT_EQ(title(Q::whiteBalance), "White balance");
    EXPECT_EQ(title(Q::sound), "iPhone sound");
    EXPECT_EQ(title(Q::frameRate), "Frame rate");
    std::unordered_set<Q> all(allCases<Q>().begin(), allCases<Q>().end());
    EXPECT_EQ(all.size(), 9u);
}

TEST(QuickSettings, Values) {
    // These settings need not be ones the sample phone offers, since value() takes no
    // capabilities.
    auto settings = test::phoneSettings({1440, 1080}, 25, VideoFormat::proRes, ColourMode::log);
    settings.exposure = ExposureSetting::locked(-0.3);
    settings.focus = FocusSetting::face;
    settings.whiteBalance = WhiteBalanceSetting::fixed(5600);
    settings.recordsSound = false;
    // The texts are shorter than the menu titles: "Std" for "Standard", "5600" for "5600K". A
    // resolution without a short name shows its two sides, and a lock shows no bias.
    const std::vector<std::pair<Q, std::string>> expected = {
        {Q::resolution, "1440\u00D71080"}, {Q::frameRate, "25"}, {Q::format, "ProRes"}, {Q::colour, "Log"},
        {Q::stabilisation, "Std"},         {Q::exposure, "Lock"}, {Q::focus, "Face"},   {Q::whiteBalance, "5600"},
        {Q::sound, "Off"}};
    for (const auto& [setting, text] : expected) EXPECT_EQ(QuickSettings::value(setting, settings), text) << rawValue(setting);

    const auto standard = test::phoneSettings({3840, 2160});
    EXPECT_EQ(QuickSettings::value(Q::resolution, standard), "4K");
    EXPECT_EQ(QuickSettings::value(Q::exposure, standard), "Auto");
    EXPECT_EQ(QuickSettings::value(Q::whiteBalance, standard), "Auto");
    EXPECT_EQ(QuickSettings::value(Q::focus, standard), "Auto");
    EXPECT_EQ(QuickSettings::value(Q::sound, standard), "On");
}

TEST(QuickSettings, MenusFromTheOffer) {
    const auto caps = test::phoneCapabilities();
    const auto current = test::phoneSettings();
    struct Case {
        Q setting;
        std::vector<std::string> titles;
        std::vector<std::string> selected;
    };
    // Just what the phone offers appears, so ProRes and Log are absent here although both exist as
    // values. With these settings each menu has exactly one selected entry.
    const std::vector<Case> cases = {
        {Q::resolution, {"4K", "1080p"}, {"1080p"}},
        {Q::frameRate, {"24", "30", "60"}, {"30"}},
        {Q::format, {"HEVC", "H.264"}, {"HEVC"}},
        {Q::colour, {"SDR", "HDR"}, {"SDR"}},
        {Q::stabilisation, {"Off", "Standard", "Cinematic"}, {"Standard"}},
        {Q::exposure, {"Auto", "Lock"}, {"Auto"}},
        {Q::focus, {"Auto", "Face", "Lock"}, {"Auto"}},
        {Q::whiteBalance, {"Auto", "3200K", "4300K", "5600K", "6500K"}, {"Auto"}},
        {Q::sound, {"On", "Off"}, {"On"}},
    };
    for (const auto& c : cases) {
        const auto options = QuickSettings::options(c.setting, current, caps);
        EXPECT_EQ(titles(options), c.titles) << rawValue(c.setting);
        EXPECT_EQ(selected(options), c.selected) << rawValue(c.setting);
    }

    // Each entry carries the complete settings, snapped to what the phone supports.
    const auto resolutions = QuickSettings::options(Q::resolution, current, caps);
    // The expected settings differ from the current ones in resolution alone: the sample phone
    // supports the other values at 4K too, so snapping leaves them as they are.
    auto fourK = current;
    fourK.resolution = {3840, 2160};
    EXPECT_EQ(resolutions[0].settings, fourK);
    const auto colours = QuickSettings::options(Q::colour, test::phoneSettings({1920, 1080}, 30, VideoFormat::h264), caps);
    EXPECT_EQ(titles(colours), (std::vector<std::string>{"SDR"}));  // H.264 films SDR only here
}

TEST(QuickSettings, WhiteBalanceAndExposureMenus) {
    const auto current = test::phoneSettings();
    struct Range {
        ClosedRange<std::int64_t> kelvin;
        std::vector<std::string> titles;
    };
    // The menu has fixed steps of 3200, 4300, 5600 and 6500 kelvin and keeps those within the
    // phone's range, both ends included. A range of 5600 to 5600 still offers 5600K, and 7000 to
    // 9000 leaves Auto alone.
    for (const auto& r : std::vector<Range>{{{2500, 5000}, {"Auto", "3200K", "4300K"}},
                                            {{5600, 5600}, {"Auto", "5600K"}},
                                            {{7000, 9000}, {"Auto"}}})
        EXPECT_EQ(titles(QuickSettings::options(Q::whiteBalance, current, test::phoneCapabilities(r.kelvin))), r.titles);

    auto fixed = current;
    fixed.whiteBalance = WhiteBalanceSetting::fixed(5600);
    EXPECT_EQ(QuickSettings::value(Q::whiteBalance, fixed), "5600");
    EXPECT_EQ(selected(QuickSettings::options(Q::whiteBalance, fixed, test::phoneCapabilities())),
              std::vector<std::string>{"5600K"});
    // 5000 lies within the range but is not one of the steps. Nothing is marked then, rather than
    // the nearest step.
    fixed.whiteBalance = WhiteBalanceSetting::fixed(5000);
    EXPECT_TRUE(selected(QuickSettings::options(Q::whiteBalance, fixed, test::phoneCapabilities())).empty());

    auto locked = current;
    locked.exposure = ExposureSetting::locked(0.7);
    const auto lockedMenu = QuickSettings::options(Q::exposure, locked, test::phoneCapabilities());
    EXPECT_EQ(selected(lockedMenu), std::vector<std::string>{"Lock"});
    // Entry 1 is Lock. It keeps the bias already locked, so choosing it again does not change the
    // exposure.
    EXPECT_EQ(lockedMenu[1].settings.exposure.bias(), 0.7);
    locked.exposure = ExposureSetting::locked(3.5);  // beyond the phone's range of ±2
    EXPECT_EQ(QuickSettings::options(Q::exposure, locked, test::phoneCapabilities())[1].settings.exposure.bias(), 2.0);
    const auto autoMenu = QuickSettings::options(Q::exposure, current, test::phoneCapabilities());
    EXPECT_EQ(selected(autoMenu), std::vector<std::string>{"Auto"});
    // Coming from Auto there is no locked bias to keep, so Lock starts at 0.
    EXPECT_EQ(autoMenu[1].settings.exposure.bias(), 0.0);
}

TEST(QuickSettings, MenusWithoutASupportedCamera) {
    // Both lists are empty, while the ranges for exposure bias and white balance are still filled
    // in.
    const CameraCapabilities none{{}, {}, {-2, 2}, {2500, 9000}};
    const auto current = test::phoneSettings();
    // The resolutions come from the phone's lists, so that menu is empty. The focus entries do not
    // depend on them, and all three remain.
    EXPECT_TRUE(QuickSettings::options(Q::resolution, current, none).empty());
    const auto focus = QuickSettings::options(Q::focus, current, none);
    ASSERT_EQ(focus.size(), 3u);
    auto wanted = current;
    wanted.focus = FocusSetting::locked;
    EXPECT_EQ(focus[2].settings, wanted);  // nothing to snap to: only its own field changes

    // A camera may run at a rate the menu does not have. With 25 set and 24, 30 and 60 on offer,
    // no entry is marked.
    auto odd = test::phoneSettings({1920, 1080}, 25);
    EXPECT_TRUE(selected(QuickSettings::options(Q::frameRate, odd, test::phoneCapabilities())).empty());
}

}  // namespace
}  // namespace quillaro
