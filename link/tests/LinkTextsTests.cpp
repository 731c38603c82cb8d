/*
 * Compares the texts shown for camera settings, transfers and link state with exact expected
 * strings. formattingTable() calls the formatting functions while it builds its rows, and
 * expectTable() then compares the finished strings. The table runs once in the process's current
 * locale and once inside a LocaleScope with a decimal comma, with the same expected texts. A
 * separate test covers the order, values and engaged flags of the settings strip.
 */
#include "quillaro/link/SettingsStrip.h"

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <locale>

#include <gtest/gtest.h>

#include "CameraSamples.h"
#include "quillaro/link/CameraTitles.h"
#include "quillaro/link/LinkPath.h"
#include "quillaro/link/TransferProgress.h"

namespace quillaro {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// The C and C++ locales switched for one scope, as the application takes them from LANG.
class LocaleScope {
public:
    // Passing nullptr only asks for the current C locale; the name is copied because a later
    // setlocale call may overwrite it. savedGlobal_ is default-constructed, which copies the
    // current global C++ locale, so it must be made before the switch. If the name is unknown,
    // setlocale changes nothing, and std::locale(name), which would throw, isn't reached.
    explicit LocaleScope(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)), savedGlobal_() {
        active_ = std::setlocale(LC_ALL, name) != nullptr;
        if (active_) std::locale::global(std::locale(name));
    }
    // Runs even when a failed ASSERT leaves the test early, so tests that follow in the same
    // process don't inherit the switched locale.
    ~LocaleScope() {
        std::setlocale(LC_ALL, saved_.c_str());
        std::locale::global(savedGlobal_);
    }
    // False means that the locale isn't installed and nothing was switched.
    bool active() const { return active_; }

private:
    std::string saved_;
    std::locale savedGlobal_;
    bool active_ = false;
};

struct TextCase {
    std::string text;
    std::string expected;
};

// Every number the link writes into a text, and the characters its texts must use exactly.
std::vector<TextCase> formattingTable() {
    using namespace SettingsStrip;
    // Differs from the plain sample in each part that modes() writes, so the rows show the locked
    // forms and "SOUND OFF", which appears only when sound isn't recorded.
    auto quiet = test::phoneSettings();
    quiet.stabilisation = Stabilisation::cinematic;
    quiet.focus = FocusSetting::locked;
    quiet.exposure = ExposureSetting::locked(-1.5);
    quiet.whiteBalance = WhiteBalanceSetting::fixed(3200);
    quiet.recordsSound = false;
    // A bias takes its sign from the rounded value, so -0.04 gives "0.0" and -0.06 gives a true
    // minus sign, U+2212, with 0.1. Shutter times from one second up are rounded to whole seconds,
    // 2.5 to "3s"; shorter ones become 1 over the rounded reciprocal, so 0.7 gives 1.43 and "1/1".
    // Values that aren't positive and finite become a dash. Remaining time drops started minutes:
    // 3599 s is "59 min". remaining() rounds 12.5% up to 13%, while a transfer of 305 in 1000
    // shows 30%.
    return {
        {bias(0.3), "+0.3"},
        {bias(-0.7), "\u22120.7"},
        {bias(0.04), "0.0"},
        {bias(-0.04), "0.0"},
        {bias(-0.0), "0.0"},
        {bias(2), "+2.0"},
        {bias(0.06), "+0.1"},
        {bias(-0.06), "\u22120.1"},
        {bias(0.25), "+0.2"},  // as "%.1f" rounds the binary value
        {shutter(0), "\u2013"},
        {shutter(-1), "\u2013"},
        {shutter(std::nan("")), "\u2013"},
        {shutter(inf), "\u2013"},
        {shutter(1.0), "1s"},
        {shutter(2.5), "3s"},
        {shutter(0.5), "1/2"},
        {shutter(1.0 / 48), "1/48"},
        {shutter(0.004), "1/250"},
        {shutter(0.7), "1/1"},
        {shutter(std::ldexp(1.0, -100)), "1/1267650600228229401496703205376"},  // beyond every integer
        {shutter(5e9), "5000000000s"},
        {iso(99.5), "100"},
        {iso(99.4), "99"},
        {iso(0), "\u2013"},
        {iso(-inf), "\u2013"},
        {iso(1e20), "100000000000000000000"},
        {remaining(59, std::nullopt), "Under 1 min"},
        {remaining(std::nullopt, 1.0), "100%"},
        {remaining(std::nullopt, std::nullopt), ""},
        {remaining(3900, 0.8), "1 h 5 min \u00B7 80%"},
        {remaining(120, 0.125), "2 min \u00B7 13%"},
        {timeLeft(-5), "Under 1 min"},
        {timeLeft(60), "1 min"},
        {timeLeft(3599), "59 min"},
        {timeLeft(3600), "1 h 0 min"},
        {timeLeft(3660), "1 h 1 min"},
        {timeLeft(7260), "2 h 1 min"},
        {timeLeft(86400), "24 h 0 min"},
        {shortTitle({3840, 2160}), "4K"},
        {shortTitle({4096, 2160}), "4096\u00D72160"},
        {shortTitle({1280, 720}), "720p"},
        {shortTitle({1920, 1080}), "1080p"},
        {shortTitle({720, 1280}), "720\u00D71280"},
        {shortTitle({1440, 1080}), "1440\u00D71080"},
        {title(CameraLens::ultraWide), "0.5\u00D7"},
        {title(CameraLens::wide), "1\u00D7"},
        {title(CameraLens::telephoto), "Telephoto"},
        {title(CameraLens::front), "Front"},
        {title(VideoFormat::h264), "H.264"},
        {title(VideoFormat::proRes), "ProRes"},
        {title(ColourMode::log), "Log"},
        {title(Stabilisation::standard), "Standard"},
        {title(FocusSetting::automatic), "Auto"},
        {title(FocusSetting::face), "Follow face"},
        {title(FocusSetting::locked), "Locked"},
        {modes(test::phoneSettings()), "STAB STANDARD \u00B7 AF AUTO \u00B7 AE AUTO"},
        {modes(quiet), "STAB CINEMATIC \u00B7 AF LOCK \u00B7 AE LOCK \u00B7 SOUND OFF"},
        {cells(quiet, LiveExposure{1.0 / 48, 399.6})[4].value, "1/48"},
        {cells(quiet, LiveExposure{1.0 / 48, 399.6})[5].value, "400"},
        {cells(quiet, std::nullopt)[6].value, "3200K"},
        {cells(quiet, std::nullopt)[7].value, "\u22121.5"},
        {title(LinkPath::wifi), "Wi\u2011Fi"},
        {LinkStatusText::connected(LinkPath::wifi), "Connected over Wi\u2011Fi"},
        {*LinkStatusText::picture(120, std::nullopt), "Picture 120 ms behind"},
        {TransferProgress(1000, 305, 0).label(), "Copying from iPhone \u00B7 30%"},
    };
}

void expectTable(const std::vector<TextCase>& table) {
    // EXPECT_EQ carries on after a mismatch, so one run reports each wrong row by its index,
    // counted from 0.
    for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].text, table[i].expected) << "row " << i;
}

TEST(LinkTexts, Table) { expectTable(formattingTable()); }

TEST(SettingsStrip, Cells) {
    using C = StripCell;
    using Q = QuickSetting;
    // Without a live exposure the shutter and ISO cells show a dash. SHUTTER, ISO and EV all lead
    // to the same quick setting, exposure.
    EXPECT_EQ(SettingsStrip::cells(test::phoneSettings(), std::nullopt),
              (std::vector<C>{{"RES", "1080p", false, Q::resolution},
                              {"FPS", "30", false, Q::frameRate},
                              {"CODEC", "HEVC", false, Q::format},
                              {"COLOUR", "SDR", false, Q::colour},
                              {"SHUTTER", "\u2013", false, Q::exposure},
                              {"ISO", "\u2013", false, Q::exposure},
                              {"WB", "AWB", false, Q::whiteBalance},
                              {"EV", "0.0", false, Q::exposure}}));

    // Resolution, frame rate and codec stay unengaged even at 4K, 60 and H.264. HDR engages the
    // colour cell, the fixed white balance its own, and the one locked exposure engages SHUTTER,
    // ISO and EV together.
    auto engaged = test::phoneSettings({3840, 2160}, 60, VideoFormat::h264, ColourMode::hdr);
    engaged.exposure = ExposureSetting::locked(0.3);
    engaged.whiteBalance = WhiteBalanceSetting::fixed(5600);
    // 1 / 0.004 is 250, hence "1/250" below.
    const auto cells = SettingsStrip::cells(engaged, LiveExposure{0.004, 64});
    std::vector<std::string> values;
    std::vector<bool> flags;
    for (const auto& cell : cells) {
        values.push_back(cell.value);
        flags.push_back(cell.isEngaged);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"4K", "60", "H.264", "HDR", "1/250", "64", "5600K", "+0.3"}));
    EXPECT_EQ(flags, (std::vector<bool>{false, false, false, true, true, true, true, true}));
}

TEST(LinkTexts, TableUnderACommaDecimalLocale) {
    // Must be in force before formattingTable() is called, because the texts are made in that call
    // and not when they are compared.
    LocaleScope german("de_DE.UTF-8");
    // Without this stop the test would pass in the old locale and show nothing.
    ASSERT_TRUE(german.active()) << "the de_DE.UTF-8 locale is missing: scripts/install-deps makes it";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    ASSERT_STREQ(buffer, "0,5");  // the locale really writes a comma
    // The expected texts still have a decimal point and no digit grouping, as in "5000000000s", so
    // the formatting may follow neither the C nor the C++ locale.
    expectTable(formattingTable());
}

}  // namespace
}  // namespace quillaro
