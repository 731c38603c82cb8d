// The camera pane's rules: its header buttons for each host, phase and hidden preview, the stage
// it shows, the feed calls as it comes on screen, the line about takes without the camera, when
// guides show, and the phone picture's size under the preview's turn.

#include <gtest/gtest.h>

#include "quillaro/camera/CameraPaneRules.h"

namespace quillaro {
namespace {

using Action = CameraHeaderButton::Action;

// Reduces the buttons to their symbols, so the table below checks which buttons appear and in what
// order. Help texts and actions have a test of their own.
std::vector<std::string> symbols(const std::vector<CameraHeaderButton>& buttons) {
    std::vector<std::string> names;
    for (const auto& b : buttons) names.push_back(b.symbol);
    return names;
}

// The preview toggle comes first and appears only while a take runs, where the hidden flag picks
// "video" or "video.slash". In other phases the flag has no effect, as the failed and counting
// rows with hidden set to true show. The host decides the button before "xmark".
TEST(CameraPaneHeader, ButtonsForEachHostPhaseAndHiddenPreview) {
    const TakePhase idle = take_phase::Idle{}, preparing = take_phase::Preparing{},
                    counting = take_phase::CountingDown{3}, running = take_phase::Running{},
                    failed = take_phase::Failed{"No"};
    // Each row gives the inputs and then the expected symbols from left to right. A new phase or
    // host needs its own rows, as nothing here goes through the combinations by itself.
    const struct {
        CameraHost host;
        TakePhase phase;
        bool hidden;
        std::vector<std::string> symbols;
    } cases[] = {
        {CameraHost::editor, idle, false, {"macwindow.on.rectangle", "xmark"}},
        {CameraHost::editor, preparing, false, {"macwindow.on.rectangle", "xmark"}},
        {CameraHost::editor, counting, false, {"macwindow.on.rectangle", "xmark"}},
        {CameraHost::editor, failed, true, {"macwindow.on.rectangle", "xmark"}},
        {CameraHost::editor, running, false, {"video.slash", "macwindow.on.rectangle", "xmark"}},
        {CameraHost::editor, running, true, {"video", "macwindow.on.rectangle", "xmark"}},
        {CameraHost::window, idle, false, {"arrow.down.right.and.arrow.up.left", "xmark"}},
        {CameraHost::window, counting, true, {"arrow.down.right.and.arrow.up.left", "xmark"}},
        {CameraHost::window, running, false, {"video.slash", "arrow.down.right.and.arrow.up.left", "xmark"}},
        {CameraHost::window, running, true, {"video", "arrow.down.right.and.arrow.up.left", "xmark"}},
    };
    for (const auto& c : cases) {
        // The phase is a variant, so the message prints its index: the position of the
        // alternative, not a name.
        EXPECT_EQ(symbols(CameraPaneRules::headerButtons(c.host, c.phase, c.hidden)), c.symbols)
            << int(c.host) << " phase " << c.phase.index() << " hidden " << c.hidden;
    }
}

TEST(CameraPaneHeader, HelpTextsAndActions) {
    const auto editor = CameraPaneRules::headerButtons(CameraHost::editor, take_phase::Running{}, false);
    // ASSERT stops the test here on a wrong count, since the indexing below would otherwise read
    // past the end.
    ASSERT_EQ(editor.size(), 3u);
    EXPECT_EQ(editor[0], (CameraHeaderButton{"video.slash", "Hide the camera preview — the take keeps recording",
                                             Action::togglePreview}));
    EXPECT_EQ(editor[1], (CameraHeaderButton{"macwindow.on.rectangle", "Open in its own window", Action::detach}));
    EXPECT_EQ(editor[2], (CameraHeaderButton{"xmark", "Hide the camera", Action::close}));
    // The other host with the preview hidden covers the two buttons the first half can't reach:
    // the one that shows the preview and the one that docks.
    const auto window = CameraPaneRules::headerButtons(CameraHost::window, take_phase::Running{}, true);
    ASSERT_EQ(window.size(), 3u);
    EXPECT_EQ(window[0], (CameraHeaderButton{"video", "Show the camera preview", Action::togglePreview}));
    EXPECT_EQ(window[1],
              (CameraHeaderButton{"arrow.down.right.and.arrow.up.left", "Put it back beside the script", Action::dock}));
}

// The first argument is whether the preview is hidden and the second whether the phone is the
// source. Hidden wins over both sources; only when it is false does the second argument matter.
TEST(CameraPaneStage, AHiddenPreviewHidesEitherCamera) {
    EXPECT_EQ(CameraPaneRules::stage(true, true), CameraStageKind::previewHidden);
    EXPECT_EQ(CameraPaneRules::stage(true, false), CameraStageKind::previewHidden);
    EXPECT_EQ(CameraPaneRules::stage(false, true), CameraStageKind::phone);
    EXPECT_EQ(CameraPaneRules::stage(false, false), CameraStageKind::computerCamera);
}

// The vectors are compared in order, so the framing call must come before the start. For a phone
// the start is left out, even though a camera identifier is passed in.
TEST(CameraPaneAppearance, FramesFirstThenStartsOnlyTheComputersCamera) {
    // The two parts differ in size and sign, so a swapped or dropped part would fail the
    // comparison.
    const FrameOffset off(0.25, -0.5);
    EXPECT_EQ(CameraPaneRules::appearanceCalls(CameraFraming::portrait, off, false, std::string("cam")),
              (std::vector<PaneFeedCall>{FeedFrameCall{CameraFraming::portrait, off},
                                         FeedStartIfPermittedCall{std::string("cam")}}));
    // Having no chosen camera doesn't cancel the start: the call is still made and carries the
    // empty choice on.
    EXPECT_EQ(CameraPaneRules::appearanceCalls(CameraFraming::landscape, {}, false, std::nullopt),
              (std::vector<PaneFeedCall>{FeedFrameCall{CameraFraming::landscape, {}},
                                         FeedStartIfPermittedCall{std::nullopt}}));
    EXPECT_EQ(CameraPaneRules::appearanceCalls(CameraFraming::landscape, off, true, std::string("cam")),
              (std::vector<PaneFeedCall>{FeedFrameCall{CameraFraming::landscape, off}}));
}

TEST(CameraPaneCaption, OnlyWhileTakesLeaveTheCameraOut) {
    // An empty result means there is no line to show, which differs from an empty text.
    EXPECT_EQ(CameraPaneRules::noCameraCaption(RecordingMode::cameraAndSound), std::nullopt);
    EXPECT_EQ(CameraPaneRules::noCameraCaption(RecordingMode::soundOnly),
              "Takes don't use the camera: Record is set to Sound only in the Sound pane.");
    EXPECT_EQ(CameraPaneRules::noCameraCaption(RecordingMode::nothing),
              "Takes don't use the camera: Record is set to Nothing in the Sound pane.");
}

// Both the setting and the phase must allow the guides. A failed take allows them like an idle
// one, and with the setting off even a running take shows none.
TEST(CameraPaneGuides, HiddenWhilePreparingOrCountingDown) {
    EXPECT_TRUE(CameraPaneRules::guidesVisible(true, take_phase::Idle{}));
    EXPECT_TRUE(CameraPaneRules::guidesVisible(true, take_phase::Running{}));
    EXPECT_TRUE(CameraPaneRules::guidesVisible(true, take_phase::Failed{"x"}));
    EXPECT_FALSE(CameraPaneRules::guidesVisible(true, take_phase::Preparing{}));
    EXPECT_FALSE(CameraPaneRules::guidesVisible(true, take_phase::CountingDown{1}));
    EXPECT_FALSE(CameraPaneRules::guidesVisible(false, take_phase::Running{}));
}

TEST(CameraPaneGuides, TheQuarterTurnsSwapThePhonePicture) {
    const CameraResolution hd{1920, 1080};
    // Turns beyond a full circle and negative turns count too: 450 is 360 + 90, and -270 ends
    // where 90 does. In C++ the remainder keeps the sign, so -90 % 180 is -90, and a check for
    // exactly 90 would miss it.
    for (int rotation : {90, 270, -90, -270, 450, -450}) {
        EXPECT_EQ(CameraPaneRules::phonePicture(hd, rotation), (Size{1080, 1920})) << rotation;
    }
    // Half and full turns keep the sides as they are; 540 is 360 + 180.
    for (int rotation : {0, 180, -180, 360, 540}) {
        EXPECT_EQ(CameraPaneRules::phonePicture(hd, rotation), (Size{1920, 1080})) << rotation;
    }
}

TEST(CameraPaneGuides, LieOnExactlyThePicture) {
    // The width limits the fit: the scale is 400 / 1920, the height 1080 × 400 / 1920 = 225, and
    // (400 - 225) / 2 = 87.5 is left above and below.
    EXPECT_EQ(CameraPaneRules::aspectFit({1920, 1080}, {400, 400}), Rect(0, 87.5, 400, 225));
    // Here the height limits it: the scale is 300 / 1920 = 0.15625, the width 1080 × 0.15625 =
    // 168.75, and (400 - 168.75) / 2 = 115.625 is left on each side.
    EXPECT_EQ(CameraPaneRules::aspectFit({1080, 1920}, {400, 300}), Rect(115.625, 0, 168.75, 300));
    // A picture without a size gives an empty rectangle rather than a division by zero.
    EXPECT_EQ(CameraPaneRules::aspectFit({0, 0}, {400, 300}), Rect());
}

}  // namespace
}  // namespace quillaro
