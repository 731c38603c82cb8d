// The camera section's rules: the source list and its labels, what choosing a source writes and
// calls, the resolution and frame-rate entries, which rows are locked and their help, and the
// per-camera write.

#include <gtest/gtest.h>

#include "quillaro/camera/CameraSectionRules.h"

namespace quillaro {
namespace {

using Call = SourceChange::FeedCall;

// parse returns an optional. These literals are well formed, so the value is taken without a
// check.
const Uuid phoneID = *Uuid::parse("0E984725-C51C-4BF4-9960-E1C80E27ABA0");
const Uuid otherID = *Uuid::parse("6BA7B810-9DAD-11D1-80B4-00C04FD430C8");

// Keeps the labels alone, in order; the values behind the entries are checked separately.
std::vector<std::string> labels(const std::vector<SourceEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.label);
    return out;
}

// The default entry comes first, then the computer's cameras, then the paired phones. The camera
// "cont" gets "(iPhone)" added to its name because of its flags, and stays a separate entry from
// the paired phone.
TEST(CameraSources, ComputerCamerasThenPairedPhonesWithTheirPath) {
    const std::vector<CameraSource> cameras{{"usb-1", "Desk Camera", true, false}, {"cont", "Anna's", false, true}};
    const PairedPeers peers({{phoneID, "Anna's iPhone", SymmetricKey(), Date()}});
    // The hyphen in this label is U+2011, which doesn't allow a line break. A plain hyphen looks
    // the same but would fail the comparison.
    const std::string wifi = "Anna's iPhone · Quillaro · Wi\u2011Fi";
    // The path is named only when the connected phone is the entry's own and the path is cable or
    // Wi-Fi. In the last row a wired link to another phone adds nothing to this one.
    const struct {
        const char* name;
        std::optional<Uuid> connected;
        std::optional<LinkPath> path;
        std::string phone;
    } cases[] = {
        {"by cable", phoneID, LinkPath::wired, "Anna's iPhone · Quillaro · Cable"},
        {"over Wi-Fi", phoneID, LinkPath::wifi, wifi},
        {"another network", phoneID, LinkPath::other, "Anna's iPhone · Quillaro"},
        {"no path", phoneID, std::nullopt, "Anna's iPhone · Quillaro"},
        {"not connected", std::nullopt, std::nullopt, "Anna's iPhone · Quillaro"},
        {"another phone connected", otherID, LinkPath::wired, "Anna's iPhone · Quillaro"},
    };
    for (const auto& c : cases) {
        const auto entries = CameraSectionRules::sourceEntries(cameras, peers, c.connected, c.path);
        EXPECT_EQ(labels(entries),
                  (std::vector<std::string>{"Default camera", "Desk Camera", "Anna's (iPhone)", c.phone}))
            << c.name;
        // The label changes with the path but the value must not, or the chosen entry would be
        // lost when the connection changes.
        EXPECT_EQ(entries.back().value, "quillaro-iphone:0E984725-C51C-4BF4-9960-E1C80E27ABA0") << c.name;
    }
    EXPECT_EQ(CameraSectionRules::sourceEntries(cameras, peers, {}, {})[1].value, "usb-1");
    // The default camera is the entry without a value, not one with an empty text.
    EXPECT_EQ(CameraSectionRules::sourceEntries(cameras, peers, {}, {})[0].value, std::nullopt);
}

TEST(CameraSources, ReadingTheSource) {
    // A chosen phone wins over a stored camera identifier; the identifier counts only when there
    // is no phone.
    EXPECT_EQ(CameraSectionRules::sourceValue(phoneID, std::string("usb-1")),
              "quillaro-iphone:0E984725-C51C-4BF4-9960-E1C80E27ABA0");
    EXPECT_EQ(CameraSectionRules::sourceValue(std::nullopt, std::string("usb-1")), "usb-1");
    EXPECT_EQ(CameraSectionRules::sourceValue(std::nullopt, std::nullopt), std::nullopt);
}

// In each expected change the first field is the phone, the second the camera setting to write,
// the third the feed call and the last the camera passed with it. The second is an optional inside
// an optional: empty outside means nothing is written, while a present but empty value writes the
// default camera.
TEST(CameraSources, EachTransitionWritesTheSettingsAndMakesOneFeedCall) {
    // Written in lower case, unlike the value the entries give, so the first row also checks that
    // the identifier is read in either case.
    const std::string phone = "quillaro-iphone:0e984725-c51c-4bf4-9960-e1c80e27aba0";
    const struct {
        const char* name;
        std::optional<std::string> value;
        std::optional<Uuid> before;
        SourceChange change;
    } cases[] = {
        {"computer to phone", phone, std::nullopt, {phoneID, std::nullopt, Call::stop, std::nullopt}},
        {"phone to another phone", "quillaro-iphone:" + otherID.text(), phoneID,
         {otherID, std::nullopt, Call::stop, std::nullopt}},
        {"phone to the default camera", std::nullopt, phoneID,
         {std::nullopt, std::optional<std::string>(), Call::start, std::nullopt}},
        {"phone to a camera", std::string("usb-1"), phoneID,
         {std::nullopt, std::optional<std::string>("usb-1"), Call::start, std::string("usb-1")}},
        {"camera to camera", std::string("usb-2"), std::nullopt,
         {std::nullopt, std::optional<std::string>("usb-2"), Call::use, std::string("usb-2")}},
        {"camera to the default", std::nullopt, std::nullopt,
         {std::nullopt, std::optional<std::string>(), Call::use, std::nullopt}},
        // Not a phone's identifier after all: taken as a camera's.
        {"broken phone value", std::string("quillaro-iphone:nope"), std::nullopt,
         {std::nullopt, std::optional<std::string>("quillaro-iphone:nope"), Call::use,
          std::string("quillaro-iphone:nope")}},
    };
    // Coming from a phone, a camera needs start; going from one camera to another takes use. The
    // previous phone is passed in because the chosen value alone can't tell these two apart.
    for (const auto& c : cases) EXPECT_EQ(CameraSectionRules::choose(c.value, c.before), c.change) << c.name;
}

// The first entry has no stored size and puts the first offered size in its label. With nothing
// offered it remains, as plain "Highest", so the list is never empty.
TEST(CameraResolutions, HighestFirstThenTheFramedOutputs) {
    const std::vector<CameraResolution> offered{{1920, 1080}, {1280, 720}};
    const auto landscape = CameraSectionRules::resolutionEntries(offered, CameraFraming::landscape, CameraRotation::none);
    ASSERT_EQ(landscape.size(), 3u);
    EXPECT_EQ(landscape[0], (ResolutionEntry{"Highest (1920 × 1080)", std::nullopt}));
    EXPECT_EQ(landscape[1], (ResolutionEntry{"1920 × 1080", CameraResolution{1920, 1080}}));
    EXPECT_EQ(landscape[2], (ResolutionEntry{"1280 × 720", CameraResolution{1280, 720}}));
    EXPECT_EQ(CameraSectionRules::resolutionEntries({}, CameraFraming::landscape, CameraRotation::none),
              (std::vector<ResolutionEntry>{{"Highest", std::nullopt}}));
    const auto portrait = CameraSectionRules::resolutionEntries(offered, CameraFraming::portrait, CameraRotation::none);
    // The expected label is built with framed(), so this checks that portrait shows the framed
    // size rather than the camera's own, whatever the exact numbers are.
    EXPECT_EQ(portrait[0].label, "Highest (" + offered[0].framed(CameraFraming::portrait).title() + ")");
}

TEST(CameraResolutions, AStoredSizeShowsTheOfferedEntryOfTheSameOutput) {
    const std::vector<CameraResolution> offered{{1920, 1080}, {1280, 720}};
    const auto none = CameraRotation::none;
    // No stored size stays no stored size, which selects the "Highest" entry.
    EXPECT_EQ(CameraSectionRules::resolutionSelection(std::nullopt, offered, CameraFraming::landscape, none),
              std::nullopt);
    EXPECT_EQ(CameraSectionRules::resolutionSelection(CameraResolution{1280, 720}, offered, CameraFraming::landscape, none),
              (CameraResolution{1280, 720}));
    // 1920 × 1440 frames to the same 16:9 output as 1920 × 1080.
    EXPECT_EQ(CameraSectionRules::resolutionSelection(CameraResolution{1920, 1440}, offered, CameraFraming::landscape, none),
              (CameraResolution{1920, 1080}));
    // This size shares its output with no offered entry, so it comes back unchanged instead of
    // jumping to another size.
    EXPECT_EQ(CameraSectionRules::resolutionSelection(CameraResolution{640, 480}, offered, CameraFraming::landscape, none),
              (CameraResolution{640, 480}));
}

TEST(CameraFrameRates, AutoNamesTheRunningRateOnlyWhileAutomatic) {
    // The arguments are the offered rates, the running rate and the chosen rate. With none chosen,
    // the running 30 is named in the first label.
    EXPECT_EQ(CameraSectionRules::frameRateEntries({30, 25}, 30, std::nullopt),
              (std::vector<FrameRateEntry>{{"Auto (30 fps)", std::nullopt}, {"30 fps", 30}, {"25 fps", 25}}));
    // Here 25 was chosen, so "Auto" leaves out the rate even though the camera runs at 25.
    EXPECT_EQ(CameraSectionRules::frameRateEntries({30, 25}, 25, 25)[0].label, "Auto");
    EXPECT_EQ(CameraSectionRules::frameRateEntries({}, std::nullopt, std::nullopt),
              (std::vector<FrameRateEntry>{{"Auto", std::nullopt}}));
}

TEST(CameraSectionRows, LockedStatesAndHelpTexts) {
    const CameraSectionFacts ready{true, true, true, true, false};
    // A copy that differs in one flag, so any difference between the two sets of rows comes from
    // recording alone.
    auto recording = ready;
    recording.isRecording = true;
    const CameraSectionFacts nothing{false, false, false, false, false};

    const auto r = CameraSectionRules::rows(ready);
    EXPECT_EQ(r.source, (CameraRowState{true, "Which camera to show"}));
    EXPECT_EQ(r.resolution, (CameraRowState{true, "The size each take is shot at"}));
    EXPECT_EQ(r.frameRate.help,
              "Match the rate your camera sends. A phone through a capture card should match its camera app.");
    EXPECT_EQ(r.rotate, (CameraRowState{true, "Turn the picture upright, for a phone that arrives on its side"}));
    EXPECT_EQ(r.background.help, "Replace the room behind you, live: blur it, or put a colour or an image there");
    EXPECT_EQ(r.cutout, (CameraRowState{true, "Saved beside the take as “… cut-out.mov”"}));
    EXPECT_TRUE(r.sync.enabled);
    EXPECT_EQ(r.framing, (CameraRowState{true, ""}));

    const auto rec = CameraSectionRules::rows(recording);
    // The source keeps its usual help while locked, whereas the rows below switch to saying when
    // they can be changed.
    EXPECT_EQ(rec.source, (CameraRowState{false, "Which camera to show"}));
    EXPECT_EQ(rec.resolution, (CameraRowState{false, "Change the resolution between takes"}));
    EXPECT_EQ(rec.frameRate, (CameraRowState{false, "Change the frame rate between takes"}));
    EXPECT_EQ(rec.rotate, (CameraRowState{false, "Turn the picture between takes"}));
    EXPECT_EQ(rec.background, (CameraRowState{false, "Change the background between takes"}));
    EXPECT_EQ(rec.cutout, (CameraRowState{false, "Change this between takes"}));
    EXPECT_EQ(rec.sync.enabled, false);
    // Sync locks like the others but its help stays the same, so the text is compared with the
    // unlocked row's instead of being repeated.
    EXPECT_EQ(rec.sync.help, r.sync.help);
    // Framing stays usable while a take records.
    EXPECT_EQ(rec.framing, (CameraRowState{true, ""}));

    const auto none = CameraSectionRules::rows(nothing);
    // Framing is missing from this list because it stays enabled without a camera, as checked at
    // the end.
    for (const auto* row : {&none.source, &none.resolution, &none.frameRate, &none.rotate, &none.background,
                            &none.cutout, &none.sync}) {
        EXPECT_FALSE(row->enabled);
    }
    // No take is recording here, so the resolution row keeps its usual help although it is locked.
    // The cut-out row shows its locked text in both cases.
    EXPECT_EQ(none.resolution.help, "The size each take is shot at");
    EXPECT_EQ(none.cutout.help, "Change this between takes");
    EXPECT_TRUE(none.framing.enabled);
}

TEST(CameraAdjustmentWrite, ChangesOneFieldOfTheOpenCameraAndClampsTheDelay) {
    CameraAdjustment start;
    start.rotation = CameraRotation::half;
    // Close enough to the upper limit of 1000 that a few steps go past it.
    start.pictureDelay = 990;
    // Without an open camera there is nothing to store the adjustment under, so no write comes
    // back, whatever the edit does.
    EXPECT_EQ(CameraSectionRules::adjustmentWrite(std::nullopt, start, [](CameraAdjustment& a) { a.savesCutout = true; }),
              std::nullopt);
    const auto write = CameraSectionRules::adjustmentWrite(std::string("cam"), start, [](CameraAdjustment& a) {
        // The edit changes a copy of the starting adjustment: three steps up from 990 would pass
        // 1000, and the value written stops there.
        a.pictureDelay += CameraAdjustment::delayStep * 3;
    });
    ASSERT_TRUE(write);
    EXPECT_EQ(write->camera, "cam");
    EXPECT_EQ(std::int64_t(write->adjustment.pictureDelay), 1000);
    // The edit touched only the delay, so the rotation set at the start must come through
    // unchanged.
    EXPECT_EQ(write->adjustment.rotation, CameraRotation::half);
    // The lower end: -40 is brought up to 0, so a written delay is never negative.
    const auto below = CameraSectionRules::adjustmentWrite(std::string("cam"), start,
                                                           [](CameraAdjustment& a) { a.pictureDelay = PictureDelay(-40); });
    EXPECT_EQ(std::int64_t(below->adjustment.pictureDelay), 0);
}

}  // namespace
}  // namespace quillaro
