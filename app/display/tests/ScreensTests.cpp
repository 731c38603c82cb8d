/*
 * Checks how monitors become display targets: an EDID block is parsed, an identifier is derived
 * from the output, EDID and X screen, and Screens::describe joins screens with RandR monitors. The
 * EDID tests read fixture files, and one compares the result with the report of the edid-decode
 * tool, which must be installed. The describe tests use screens and monitors built by hand instead
 * of a live desktop. They compute most expected identifiers with displayId, whose own test pins
 * fixed values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "Command.h"
#include "quillaro/display/DisplayId.h"
#include "quillaro/display/Edid.h"
#include "quillaro/display/Screens.h"

using namespace quillaro;

namespace {

const std::filesystem::path fixtures = std::filesystem::path(QUILLARO_SOURCE_DIR) / "app/display/tests/fixtures";

// A file that cannot be opened yields no bytes rather than an error; Edid::parse then returns
// nothing for the empty block.
std::vector<std::uint8_t> blob(const std::string& name) {
    std::ifstream in(fixtures / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One field of edid-decode's report ("Manufacturer: QLR"), or empty.
std::string decoded(const std::string& report, const std::string& field) {
    std::smatch m;
    // The field must start its line, and optional quotes around the value are dropped, so 'Side
    // Monitor' reads as Side Monitor. The field name goes into the pattern unescaped and must hold
    // no regex characters.
    const std::regex line("\\n\\s*" + field + ": '?([^'\\n]*)'?\\n");
    return std::regex_search(report, m, line) ? m[1].str() : std::string();
}

// The last two parameters are swapped against RandrMonitor's own order, which lets a test give an
// X screen without an EDID.
RandrMonitor monitor(std::string name, QRect geometry, std::string output, int xScreen = 0,
                     std::vector<std::uint8_t> edid = {}) {
    return {std::move(name), geometry, std::move(output), std::move(edid), xScreen};
}

Screens::ScreenKey key(std::string name, QRect geometry) {
    return {std::move(name), geometry, double(geometry.width()), double(geometry.height())};
}

}  // namespace

TEST(Edid, FixturesReadAsEdidDecodeReadsThem) {
    for (const char* name : {"side-monitor.edid", "cue-monitor.edid", "builtin-panel.edid"}) {
        SCOPED_TRACE(name);
        const auto report = test::run("edid-decode " + test::shellQuoted((fixtures / name).string()));
        // A missing tool or a failed run ends the whole test here, before an empty report is
        // compared with the parsed fields.
        ASSERT_EQ(report.status, 0) << report.output;
        const auto edid = Edid::parse(blob(name));
        ASSERT_TRUE(edid);
        EXPECT_EQ(edid->manufacturer, decoded(report.output, "Manufacturer"));
        EXPECT_EQ(std::to_string(edid->product), decoded(report.output, "Model"));
        const std::string serial = decoded(report.output, "Serial Number");
        // A report without a serial number stands for 0; std::stoul would throw on the empty
        // string.
        EXPECT_EQ(edid->serial, serial.empty() ? 0u : std::stoul(serial));
        EXPECT_EQ(edid->name, decoded(report.output, "Display Product Name"));
    }
}

TEST(Edid, VendorIsBigEndianAndModelLittleEndian) {
    const auto cue = Edid::parse(blob("cue-monitor.edid"));
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->vendorID(), 0x2489u);
    EXPECT_EQ(cue->modelID(), 0x3311u);
    const auto side = Edid::parse(blob("side-monitor.edid"));
    ASSERT_TRUE(side);
    // The three letters of the vendor take five bits each, A being 1. QLR is 17, 12 and 18: 17 *
    // 1024 + 12 * 32 + 18 = 0x4592, stored high byte first. The model 0x1234 is stored as 34 12.
    EXPECT_EQ(side->vendorID(), 0x4592u);
    EXPECT_EQ(side->modelID(), 0x1234u);
    EXPECT_EQ(side->name, "Side Monitor");
}

TEST(Edid, AShortBlockOrAWrongHeaderIsNone) {
    auto bytes = blob("side-monitor.edid");
    // An EDID base block is 128 bytes, so 127 is the longest length that must be refused.
    EXPECT_FALSE(Edid::parse(std::span(bytes).first(127)));
    EXPECT_FALSE(Edid::parse({}));
    // Byte 7 is the last of the eight header bytes and has to be 0.
    bytes[7] = 0x01;
    EXPECT_FALSE(Edid::parse(bytes));
}

TEST(DisplayId, IsFixedForAnOutputEdidAndScreen) {
    const auto side = Edid::parse(blob("side-monitor.edid"));
    // Fixed values (FNV-1a, worked out by hand): the identifier the settings keep must come back at
    // the next launch, whatever the build.
    EXPECT_EQ(displayId("HDMI-1", std::nullopt, 0), displayId("HDMI-1", std::nullopt, 0));
    EXPECT_EQ(displayId("DP-2", side, 0), 0xdcc62c56u);
    EXPECT_EQ(displayId("Prompter-2", std::nullopt, 0), 0x7f4e86b9u);
    // Each part counts.
    std::set<std::uint32_t> ids{displayId("DP-2", side, 0), displayId("DP-2", side, 1), displayId("DP-3", side, 0),
                                displayId("DP-2", std::nullopt, 0), displayId("DP-2", Edid::parse(blob("cue-monitor.edid")), 0)};
    // The other four combinations each differ from the first in one part only. A part left out of
    // the hash would give a repeated value and shrink the set.
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids.count(0), 0u);
}

TEST(DisplayId, LaptopPanelsAreBuiltIn) {
    for (const char* name : {"eDP-1", "eDP1", "LVDS-1", "LVDS1", "DSI-1", "edp-2"}) EXPECT_TRUE(isBuiltinOutput(name)) << name;
    // "ed" is shorter than the panel names it resembles, and the empty name has to be handled too.
    for (const char* name : {"HDMI-1", "DP-1", "screen", "Prompter-2", "", "ed"}) EXPECT_FALSE(isBuiltinOutput(name)) << name;
}

TEST(Screens, EachScreenTakesItsMonitorsOutputAndEdid) {
    const auto panel = blob("builtin-panel.edid");
    const auto side = blob("side-monitor.edid");
    const std::vector<RandrMonitor> monitors{
        monitor("eDP-1", {0, 0, 1920, 1200}, "eDP-1", 0, panel),
        monitor("DP-2", {1920, 0, 2560, 1440}, "DP-2", 0, side),
        monitor("Prompter-2", {0, 0, 1280, 720}, "Prompter-2"),
    };
    const auto targets = Screens::describe(
        {key("eDP-1", {0, 0, 1920, 1200}), key("DP-2", {1920, 0, 2560, 1440}), key("Prompter-2", {0, 0, 1280, 720})},
        monitors);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0], (DisplayTarget{displayId("eDP-1", Edid::parse(panel), 0), "eDP-1", 1920, 1200, true, 0x460E, 0x0A1F}));
    // The shown name comes from the EDID, while the identifier is still made from the output's
    // name, DP-2.
    EXPECT_EQ(targets[1], (DisplayTarget{displayId("DP-2", Edid::parse(side), 0), "Side Monitor", 2560, 1440, false, 0x4592, 0x1234}));
    EXPECT_EQ(targets[2], (DisplayTarget{displayId("Prompter-2", std::nullopt, 0), "Prompter-2", 1280, 720, false, 0, 0}));
    EXPECT_TRUE(DisplaySelector::isLikelyCueline(targets[2]));
}

TEST(Screens, TwoScreensOfOneNameOnTwoXScreensDiffer) {
    // Two X screens each of one output "screen": matched in order, told apart by their X screen.
    const std::vector<RandrMonitor> monitors{monitor("screen", {0, 0, 1600, 1000}, "screen", 0),
                                             monitor("screen", {0, 0, 1600, 1000}, "screen", 1)};
    const auto targets = Screens::describe({key("screen", {0, 0, 1600, 1000}), key("screen", {0, 0, 1600, 1000})}, monitors);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_NE(targets[0].id, targets[1].id);
    EXPECT_EQ(targets[0].id, displayId("screen", std::nullopt, 0));
    EXPECT_EQ(targets[1].id, displayId("screen", std::nullopt, 1));
}

TEST(Screens, AMonitorOfAnotherOutputIsJudgedByItsNameAndAScreenWithoutOneByItself) {
    // A monitor set up over the output "screen" but named as a laptop panel; geometry picks
    // between two monitors of one name.
    const std::vector<RandrMonitor> monitors{monitor("eDP-1", {0, 0, 800, 600}, "screen"),
                                             monitor("eDP-1", {0, 0, 1920, 1080}, "screen-b")};
    const auto targets = Screens::describe({key("eDP-1", {0, 0, 1920, 1080}), key("offscreen", {0, 0, 800, 600})}, monitors);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_TRUE(targets[0].isBuiltin);
    // The second monitor matches by its 1920 by 1080 geometry, so its output "screen-b" goes into
    // the identifier, although the name eDP-1 is what makes the target built in.
    EXPECT_EQ(targets[0].id, displayId("screen-b", std::nullopt, 0));
    EXPECT_FALSE(targets[1].isBuiltin);
    // No monitor is named "offscreen". The first one has the same geometry, but that alone is no
    // match, so the screen's own name and X screen 0 make the identifier.
    EXPECT_EQ(targets[1].id, displayId("offscreen", std::nullopt, 0));
}
