// The phone's preview encoder: keyframes and their parameter sets, sessions that start again,
// the sizes of each quality, and what ffprobe reads of its stream.

#include "quillaro/link-transport/PreviewEncoder.h"

#include <gtest/gtest.h>

#include "PreviewTestSupport.h"
#include "ScratchFolder.h"

namespace quillaro {
namespace {

using test::EncoderRig;

// Positions count from `from`, so a batch that opens with a keyframe gives {0} wherever it stands:
// a keyframe at packet 6 with `from` 6 is 0.
std::vector<int> keyframes(const std::vector<PreviewPacket>& packets, std::size_t from = 0) {
    std::vector<int> at;
    for (std::size_t i = from; i < packets.size(); ++i)
        if (packets[i].isKeyframe) at.push_back(int(i - from));
    return at;
}

TEST(PreviewEncoder, OpensWithAKeyframeThatCarriesTheParameterSets) {
    EncoderRig rig(PreviewQuality::hd720);
    // 75 pictures of 640 by 360 at 30 a second, with rotation 90 and the first at 12.5 s: long
    // enough to need further keyframes.
    rig.encode(640, 360, 75, 30, 90, 12.5);
    const auto& packets = rig.run.packets;
    ASSERT_EQ(packets.size(), 75u);
    // `empty` counts the pictures for which the encoder gave no packet.
    EXPECT_EQ(rig.run.empty, 0);
    ASSERT_TRUE(packets[0].isKeyframe);
    ASSERT_EQ(packets[0].parameterSets.size(), 2u);
    // The low five bits of an H.264 unit's first byte are its type: 0x67 & 0x1F is 7, an SPS. The
    // sets therefore have to start at that byte, without a start code before it.
    EXPECT_EQ(packets[0].parameterSets[0][0] & 0x1F, 7) << "the SPS first";
    EXPECT_EQ(packets[0].parameterSets[1][0] & 0x1F, 8) << "then the PPS";
    for (std::size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(packets[i].codec, PreviewPacket::Codec::h264);
        EXPECT_EQ(packets[i].parameterSets.empty(), !packets[i].isKeyframe);
        // The rotation is passed along, not applied: at 90 the size is still 640 by 360.
        EXPECT_EQ(packets[i].rotation, 90);
        EXPECT_EQ(packets[i].width, 640);
        EXPECT_EQ(packets[i].height, 360);
        EXPECT_DOUBLE_EQ(packets[i].presentationTime, 12.5 + double(i) / 30);
        EXPECT_GE(packets[i].payload.size(), 5u);
    }
    // At most a second between keyframes.
    const auto at = keyframes(packets);
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_LE(at[i] - at[i - 1], 30);
    // The loop compares neighbours, so it checks nothing if the opening keyframe is the only one.
    // This does: 75 - 0 is over 30, while a last keyframe at 60 leaves 15.
    EXPECT_LE(packets.size() - at.back(), 30u);
}

TEST(PreviewEncoder, EachQualitysSize) {
    struct Case {
        PreviewQuality quality;
        int width, height;
        int encodedWidth, encodedHeight;
    };
    // A quality is an upper limit that keeps the picture's shape: 3840 by 2160 shrinks to fit,
    // 1280 by 720 is not enlarged for hd1080, and the portrait 1080 by 1920 becomes 720 by 1280.
    for (const Case& c : {Case{PreviewQuality::hd720, 3840, 2160, 1280, 720}, Case{PreviewQuality::hd1080, 1280, 720, 1280, 720},
                          Case{PreviewQuality::hd1080, 3840, 2160, 1920, 1080}, Case{PreviewQuality::hd720, 1080, 1920, 720, 1280}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto run = test::encoded(c.quality, c.width, c.height, 2);
        ASSERT_EQ(run.packets.size(), 2u);
        EXPECT_EQ(run.packets[0].width, c.encodedWidth);
        EXPECT_EQ(run.packets[0].height, c.encodedHeight);
    }
}

TEST(PreviewEncoder, AChangeOfQualitySizeOrRateStartsAgainWithAKeyframe) {
    EncoderRig rig(PreviewQuality::hd720);
    rig.encode(3840, 2160, 3);
    rig.encoder.setQuality(PreviewQuality::hd720);
    rig.encode(3840, 2160, 3);
    EXPECT_EQ(keyframes(rig.run.packets), std::vector<int>{0}) << "the same quality changes nothing";

    rig.encoder.setQuality(PreviewQuality::hd1080);
    rig.encode(3840, 2160, 3);
    ASSERT_EQ(rig.run.packets.size(), 9u);
    // Each batch has three pictures, so the checks start at packets 6, 9, 12, 15 and 18, where a
    // new batch begins.
    EXPECT_EQ(keyframes(rig.run.packets, 6), std::vector<int>{0});
    EXPECT_FALSE(rig.run.packets[6].parameterSets.empty());
    EXPECT_EQ(rig.run.packets[6].width, 1920);

    rig.encode(1280, 720, 3);
    EXPECT_EQ(keyframes(rig.run.packets, 9), std::vector<int>{0}) << "another size";
    rig.encode(1280, 720, 3, 60);
    EXPECT_EQ(keyframes(rig.run.packets, 12), std::vector<int>{0}) << "another frame rate";
    rig.encoder.requestKeyframe();
    rig.encode(1280, 720, 3, 60, 0, 1);
    EXPECT_EQ(keyframes(rig.run.packets, 15), std::vector<int>{0}) << "asked for, within the second";
    rig.encoder.invalidate();
    rig.encode(1280, 720, 3, 60, 0, 2);
    EXPECT_EQ(keyframes(rig.run.packets, 18), std::vector<int>{0}) << "after invalidate()";
    EXPECT_EQ(rig.run.empty, 0);
}

TEST(PreviewEncoder, WithoutASessionEveryPictureGivesNothingAndTheNextTriesAgain) {
    EncoderRig rig(PreviewQuality::hd720);
    // 4:2:0 needs even sides; a size this small is kept as it is, so libx264 refuses it.
    rig.encode(641, 361, 4);
    EXPECT_TRUE(rig.run.packets.empty());
    EXPECT_EQ(rig.run.empty, 4);
    // The same encoder recovers with no call in between: the failed attempts must not stop it from
    // opening a session for the next usable size.
    rig.encode(640, 360, 2);
    EXPECT_EQ(rig.run.packets.size(), 2u);
    EXPECT_TRUE(rig.run.packets[0].isKeyframe);
}

TEST(PreviewEncoder, ItsStreamIsMainProfileWithoutReordering) {
    test::ScratchFolder folder;
    const auto stream = folder / "preview.h264";
    test::writeAnnexB(stream, test::encoded(PreviewQuality::hd720, 1920, 1080, 40).packets);
    const Json probed = test::probe(stream);
    ASSERT_EQ(probed["streams"].size(), 1u);
    const Json& video = probed["streams"][0];
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["profile"], "Main");
    // Without B-frames, pictures are decoded in the order they are shown, so a receiver need not
    // hold one back for a later one.
    EXPECT_EQ(video["has_b_frames"], 0);
    EXPECT_EQ(video["width"], 1280);
    EXPECT_EQ(video["height"], 720);
    EXPECT_EQ(test::pictureDigests(stream).size(), 40u) << "every picture decodes";
}

}  // namespace
}  // namespace quillaro
