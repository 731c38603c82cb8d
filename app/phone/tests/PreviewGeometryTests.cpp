// The phone stage's pure rules: the picture layer's geometry, the aspect fit of the guides and the
// placeholder's texts.

#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "quillaro/phone/PreviewGeometry.h"

namespace quillaro {
namespace {

// The bounds are the layer's size before it turns, so a quarter turn needs the view's sides
// swapped: a 400 by 300 view at 90 degrees gets 300 by 400 about (200, 150), which covers the view
// once turned.
TEST(PreviewGeometry, TheLayerSwapsItsSidesForAQuarterTurnAndTurnsByTheRotation) {
    struct Case {
        int rotation;
        bool swapped;
    };
    for (const QSizeF view : {QSizeF(400, 300), QSizeF(300, 400), QSizeF(0, 0), QSizeF(1, 500)})
        for (const Case c : {Case{0, false}, Case{90, true}, Case{180, false}, Case{270, true}, Case{-90, true},
                             Case{450, true}, Case{360, false}}) {
            const auto layer = PreviewLayerGeometry::of(view, c.rotation);
            EXPECT_EQ(layer.bounds, c.swapped ? view.transposed() : view) << c.rotation;
            EXPECT_EQ(layer.centre, QPointF(view.width() / 2, view.height() / 2)) << c.rotation;
            // The angle is kept as given, not reduced to one turn: 450 swaps the sides as 90 does
            // but stays 450 here.
            EXPECT_EQ(layer.degrees, double(c.rotation));
        }
}

TEST(PreviewGeometry, AspectFitCentresThePictureAsLargeAsItGoes) {
    // The width limits the scale: 400 / 1920 makes the height 225, and half of the 175 left over
    // puts the top at 87.5.
    EXPECT_EQ(aspectFit({1920, 1080}, {0, 0, 400, 400}), QRectF(0, 87.5, 400, 225));
    EXPECT_EQ(aspectFit({1080, 1920}, {0, 0, 400, 400}), QRectF(87.5, 0, 225, 400));
    // The target's own origin counts: x is 10 + (300 - 100) / 2 = 110.
    EXPECT_EQ(aspectFit({100, 100}, {10, 20, 300, 100}), QRectF(110, 20, 100, 100));
    // A picture without width must give an empty size; its position is left open.
    EXPECT_EQ(aspectFit({0, 1080}, {0, 0, 400, 400}).size(), QSizeF(0, 0));
    EXPECT_EQ(shownPictureSize(1920, 1080, 90), QSizeF(1080, 1920));
    EXPECT_EQ(shownPictureSize(1920, 1080, -90), QSizeF(1080, 1920));
    EXPECT_EQ(shownPictureSize(1920, 1080, 180), QSizeF(1920, 1080));
    EXPECT_EQ(shownPictureSize(1920, 1080, 450), QSizeF(1080, 1920));
}

TEST(PreviewGeometry, ThePlaceholderNamesThePhoneAndSaysWhatItWaitsFor) {
    RemoteCamera none;
    RemoteCamera known;
    CameraSettings settings = test::phoneSettings();
    settings.resolution = {3840, 2160};
    settings.colour = ColourMode::hdr;
    known.receive(LinkMessage::settingsApplied(settings));
    // Copied after the settings arrived, so this camera has both them and a running take.
    RemoteCamera recording = known;
    recording.receive(LinkMessage::takeStarted({Uuid::random(), 5.0}));
    const std::string busy = "The iPhone is busy.";
    struct Case {
        const char* name;
        std::optional<std::string> reason;
        const RemoteCamera& camera;
        std::string status;
    };
    // A running take outranks the reason, and the reason outranks the settings; with neither
    // reason nor settings, the text says it is waiting.
    for (const Case& c : {Case{"not connected", "Open Quillaro", none, "Open Quillaro"},
                          Case{"no settings yet", std::nullopt, none, "Waiting for the iPhone"},
                          Case{"ready", std::nullopt, known, "Recording on the iPhone at 4K 30 fps HDR"},
                          Case{"a reason, not recording", busy, known, busy},
                          Case{"recording despite a reason", busy, recording,
                               "Recording on the iPhone at 4K 30 fps HDR"}})
        EXPECT_EQ(placeholderStatus(c.reason, c.camera), c.status) << c.name;
    EXPECT_EQ(placeholderName(std::nullopt), "iPhone");
    // Markup in a phone's name comes back unchanged, as plain characters.
    EXPECT_EQ(placeholderName(PairedPeer{Uuid::random(), "<b>Ana</b>", SymmetricKey(Bytes(32, 1)), {}}), "<b>Ana</b>");
}

}  // namespace
}  // namespace quillaro
