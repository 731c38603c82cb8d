// What the phone status line says, from the camera, the link's path, the preview's figures and
// the receiver's copies.

#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "quillaro/phone/PhoneStatusContent.h"

namespace quillaro {
namespace {

// Feeds a RemoteCamera the link messages a phone would send and compares the texts
// PhoneStatusContent::of makes from it with the expected ones. The settings go in first, then the
// status and the start of a take when a case asks for them, so a camera without a status stands
// for a phone that has connected but not yet reported. Each call of PhoneStatusContent::of passes
// its own reason, path, preview figures and copies, and the tests share no state.
RemoteCamera cameraWith(std::optional<DeviceStatus> status, bool recording = false) {
    RemoteCamera camera;
    camera.receive(LinkMessage::settingsApplied(test::phoneSettings()));
    if (status) camera.receive(LinkMessage::status(*status));
    if (recording) camera.receive(LinkMessage::takeStarted({Uuid::random(), 1.0}));
    return camera;
}

TEST(PhoneStatusContent, TheStatusSaysTheReasonUnlessThePhoneRecordsElseTheLinkBatteryAndTimeLeft) {
    const std::string reason = "Open Quillaro on the iPhone and keep it near this computer.";
    const DeviceStatus hot{0.826, false, DeviceStatus::Thermal::serious, 0, false};
    const DeviceStatus half{0.5, false, DeviceStatus::Thermal::nominal, 0, false};
    struct Case {
        const char* name;
        std::optional<std::string> reason;
        RemoteCamera camera;
        std::optional<LinkPath> path;
        bool ready;
        std::string status;
    };
    // A reason fills the status line while nothing records, but during a take the line goes back
    // to link, battery and time left. The last case holds both, and ready stays false there
    // although the text no longer says why. The battery is rounded to the nearest percent: 0.826
    // gives 83%.
    const std::vector<Case> cases = {
        {"no connection", reason, RemoteCamera(), std::nullopt, false, reason},
        {"cable, no status yet", std::nullopt, cameraWith(std::nullopt), LinkPath::wired, true, "Connected by cable"},
        {"no path", std::nullopt, cameraWith(std::nullopt), std::nullopt, true, "Connected"},
        {"battery rounds", std::nullopt, cameraWith(half), LinkPath::wifi, true,
         "Connected over Wi\u2011Fi · battery 50% · Under 1 min"},
        {"busy while recording", "The iPhone is busy.", cameraWith(hot, true), LinkPath::other, false,
         "Connected · battery 83% · Under 1 min"},
    };
    for (const auto& c : cases) {
        const auto content = PhoneStatusContent::of(c.reason, c.camera, c.path, std::nullopt, std::nullopt, {});
        EXPECT_EQ(content.ready, c.ready) << c.name;
        EXPECT_EQ(content.status, c.status) << c.name;
    }
    const auto hotOne = PhoneStatusContent::of(std::nullopt, cameraWith(hot), LinkPath::wired, std::nullopt, std::nullopt, {});
    EXPECT_EQ(hotOne.warnings, cameraWith(hot).warnings());
    // Without this check the comparison above would also pass with two empty lists.
    EXPECT_FALSE(hotOne.warnings.empty());
}

TEST(PhoneStatusContent, PictureTimingAndTheFurthestCopy) {
    const RemoteCamera camera = cameraWith(std::nullopt);
    // The fourth argument is the delay and the fifth the variation in timing. The delay wins when
    // both are known, and with neither there is no text.
    EXPECT_EQ(PhoneStatusContent::of({}, camera, {}, std::nullopt, 15, {}).picture, "Picture timing varies by 15 ms");
    EXPECT_EQ(PhoneStatusContent::of({}, camera, {}, 120, 15, {}).picture, "Picture 120 ms behind");
    EXPECT_FALSE(PhoneStatusContent::of({}, camera, {}, std::nullopt, std::nullopt, {}).picture);

    // 300 of 1000 bytes is 30% and 700 is 70%. The random ids put the two copies in either order
    // in the map, so the 70% has to come from comparing them.
    TransferProgress slow(1000, 300, 0), fast(1000, 700, 0);
    std::map<Uuid, TransferProgress> copies{{Uuid::random(), slow}, {Uuid::random(), fast}};
    EXPECT_EQ(PhoneStatusContent::of({}, camera, {}, {}, {}, copies).copy, "Copying from iPhone · 70%")
        << "no rate measured yet";
    // 1000 bytes at 1 s and 2000 at 2 s make 1000 bytes a second. That leaves 125,000 bytes, or
    // 125 s, shown as 2 min, 5 sec. 2000 of 127,000 is 1.57%, shown as 1%: the share copied is cut
    // down, not rounded like the battery.
    TransferProgress measured(2000 + 125'000, 0, 0);
    measured.record(1000, 1.0);
    measured.record(2000, 2.0);
    std::map<Uuid, TransferProgress> one{{Uuid::random(), measured}};
    EXPECT_EQ(PhoneStatusContent::of({}, camera, {}, {}, {}, one).copy,
              "Copying from iPhone · 1% · about 2 min, 5 sec left");
    EXPECT_FALSE(PhoneStatusContent::of({}, camera, {}, {}, {}, {}).copy);
}

TEST(PhoneStatusContent, DurationsLeaveOutZeroUnits) {
    EXPECT_EQ(shortDuration(125), "2 min, 5 sec");
    EXPECT_EQ(shortDuration(120), "2 min");
    EXPECT_EQ(shortDuration(5), "5 sec");
    // With both units zero the seconds stay, so the text is never empty.
    EXPECT_EQ(shortDuration(0), "0 sec");
}

}  // namespace
}  // namespace quillaro
