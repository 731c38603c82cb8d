#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "SegmentationFixtures.h"
#include "quillaro/engine/CompositedPreview.h"
#include "quillaro/engine/PictureConversion.h"

namespace quillaro {
namespace {

using testing::constantMask;
using testing::FakeSegmenter;
using testing::patternFrame;

const CameraBackground off{CameraBackground::Off{}};
const CameraBackground blur{CameraBackground::Blur{}};
const CameraBackground red{CameraBackground::Colour{RGBA(1, 0, 0, 1)}};

CameraFrame cameraFrame(int width = 64, int height = 36, double time = 12.5) {
    return toNv12(asCameraFrame(patternFrame(width, height), time));
}

struct Preview {
    FakeSegmenter* segmenter;
    CompositedPreview preview;
    int segmented = 0;  // frames handed to the segmenter through cutoutAlpha

    Preview() : Preview(std::make_unique<FakeSegmenter>()) {}
    explicit Preview(std::unique_ptr<FakeSegmenter> fake)
        : segmenter(fake.get()), preview(std::move(fake)) {}

    // Fills the layer so it is not ready for more until the view takes the picture.
    void stallLayer() { preview.layer().enqueue(CompositorFrame{cameraFrame(4, 4), 0, true}); }
};

// Every plane's bytes, row by row.
std::vector<std::uint8_t> bytes(const CameraFrame& frame) {
    std::vector<std::uint8_t> out;
    const bool nv12 = frame.format == CameraFrame::PixelFormat::nv12;
    const int rowBytes = nv12 ? frame.width : frame.width * 4;
    for (int y = 0; y < frame.height; ++y)
        out.insert(out.end(), frame.planes[0] + y * frame.strides[0], frame.planes[0] + y * frame.strides[0] + rowBytes);
    if (nv12)
        for (int y = 0; y < (frame.height + 1) / 2; ++y)
            out.insert(out.end(), frame.planes[1] + y * frame.strides[1], frame.planes[1] + y * frame.strides[1] + rowBytes);
    return out;
}

BgraImage bgra(const CameraFrame& frame) {
    BgraImage out;
    readPicture(frame, out);
    return out;
}

TEST(CompositedPreview, DecisionTable) {
    struct Row {
        const CameraBackground* background;
        bool ready, recording, saving;
        bool composite, shown, cutout;
    };
    const Row rows[] = {
        {&blur, true, false, false, true, true, false},
        {&blur, true, false, true, true, true, false},
        {&blur, true, true, false, true, true, false},
        {&blur, true, true, true, true, true, true},
        {&blur, false, true, false, true, false, false},
        {&blur, false, true, true, true, false, true},
        {&blur, false, false, false, false, false, false},
        {&blur, false, false, true, false, false, false},
        {&off, true, true, true, false, false, true},
        {&off, false, true, true, false, false, true},
        {&off, true, false, true, false, false, false},
        {&off, false, false, true, false, false, false},
        {&off, true, false, false, false, false, false},
        {&off, true, true, false, false, false, false},
        {&off, false, true, false, false, false, false},
        {&off, false, false, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.background->title() << " ready " << row.ready
                                          << " recording " << row.recording << " saving " << row.saving);
        EXPECT_EQ(CompositedPreview::plan(*row.background, row.ready, row.recording, row.saving),
                  (CompositedPreview::Plan{row.composite, row.shown, row.cutout}));

        // The same through a frame: what is segmented, shown and returned.
        Preview p;
        p.preview.show(*row.background, row.saving);
        if (!row.ready) {
            p.stallLayer();
        }
        auto before = p.preview.layer().shown();
        CompositedPreview::Frames frames = p.preview.process(cameraFrame(), row.recording);
        EXPECT_EQ(p.segmenter->calls.load(), row.composite || row.cutout ? 1 : 0);
        EXPECT_EQ(frames.composite.has_value(), row.composite);
        EXPECT_EQ(frames.cutout.has_value(), row.cutout);
        auto after = p.preview.layer().shown();
        bool enqueued = after && (!before || after->image.planes[0] != before->image.planes[0]);
        EXPECT_EQ(enqueued, row.shown);
    }
}

TEST(CompositedPreview, OutputsCarryTheCameraTimingAndOnlyThePreviewDisplaysImmediately) {
    Preview p;
    p.preview.show(red, true);
    CompositedPreview::Frames frames = p.preview.process(cameraFrame(64, 36, 42.25), true);
    ASSERT_TRUE(frames.composite && frames.cutout);
    for (const auto& out : {*frames.composite, *frames.cutout}) {
        EXPECT_EQ(out.time, 42.25);
        EXPECT_FALSE(out.cleanAperture);
    }
    // The composite keeps the camera's layout for the encoder; the cut-out carries alpha.
    EXPECT_EQ(frames.composite->format, CameraFrame::PixelFormat::nv12);
    EXPECT_EQ(frames.cutout->format, CameraFrame::PixelFormat::bgra);
    EXPECT_NE(frames.composite->planes[0], frames.cutout->planes[0]);
    auto shown = p.preview.layer().take();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->displayImmediately);
    EXPECT_EQ(shown->time, 42.25);
    EXPECT_EQ(shown->image.planes[0], frames.composite->planes[0]);
    EXPECT_TRUE(p.preview.layer().isReadyForMoreMediaData());
}

TEST(CompositedPreview, PersonEverywhereGivesTheFrameAndAnOpaqueCutout) {
    Preview p;
    p.preview.show(red, true);
    CameraFrame frame = cameraFrame();
    CompositedPreview::Frames frames = p.preview.process(frame, true);
    ASSERT_TRUE(frames.composite && frames.cutout);
    EXPECT_EQ(bytes(*frames.composite), bytes(frame));
    EXPECT_EQ(bytes(*frames.cutout), bytes(asCameraFrame(bgra(frame), 0)));
}

TEST(CompositedPreview, CameraFramesAreReadAsBT709VideoRange) {
    struct Colour {
        std::uint8_t y, cb, cr;
        std::array<int, 3> bgr;
    };
    const std::vector<Colour> colours = {
        {235, 128, 128, {255, 255, 255}}, {16, 128, 128, {0, 0, 0}}, {63, 102, 240, {0, 0, 255}},
        {173, 42, 26, {0, 255, 0}},       {32, 240, 118, {255, 0, 0}},
    };
    // Two pixels of each colour, on two rows: one chroma sample each.
    const int width = int(colours.size()) * 2;
    CameraFrame frame = CameraFrame::allocate(CameraFrame::PixelFormat::nv12, width, 2, 3.0);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        for (int row = 0; row < 2; ++row) {
            std::fill_n(frame.mutablePlane(0) + row * frame.strides[0] + i * 2, 2, colours[i].y);
        }
        frame.mutablePlane(1)[i * 2] = colours[i].cb;
        frame.mutablePlane(1)[i * 2 + 1] = colours[i].cr;
    }
    Preview p;
    p.preview.show(red, true);
    // The cut-out of a person everywhere is the camera's picture in BGRA.
    auto cutout = p.preview.process(frame, true).cutout;
    ASSERT_TRUE(cutout);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(cutout->planes[0][(width + i * 2 + 1) * 4 + c], colours[i].bgr[c], 2)
                << "colour " << i << " component " << c;
        }
    }
}

// Until the worker has finished that many segmentations.
void awaitSegmented(const CompositedPreview& preview, std::uint64_t count) {
    for (int i = 0; i < 2000 && preview.segmented() < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(preview.segmented(), count);
}

// The cut-out's alpha is the matte, so it shows the smoothing directly. The mask given is found
// while the frame is composited with the newest mask found, the frame before's once its
// segmentation has finished.
int cutoutAlpha(Preview& p, std::uint8_t mask) {
    awaitSegmented(p.preview, p.segmented);
    p.segmenter->next = constantMask(mask);
    ++p.segmented;
    CompositedPreview::Frames frames = p.preview.process(cameraFrame(), true);
    return frames.cutout ? frames.cutout->planes[0][(20 * frames.cutout->width + 20) * 4 + 3] : -1;
}

TEST(CompositedPreview, NewBackgroundStartsWithoutSmoothingButANewSavingFlagDoesNot) {
    Preview p;
    p.preview.show(blur, true);
    // The first frame waits for its own mask.
    EXPECT_EQ(cutoutAlpha(p, 255), 255);
    p.preview.show(red, true);
    // The frame before's mask, not blended with anything after the switch.
    EXPECT_EQ(cutoutAlpha(p, 0), 255);
    EXPECT_EQ(cutoutAlpha(p, 0), 89);
    p.preview.show(red, false);
    p.preview.show(red, true);
    EXPECT_EQ(p.preview.background(), red);
    EXPECT_TRUE(p.preview.savingCutout());
    EXPECT_EQ(cutoutAlpha(p, 255), 0);
    EXPECT_EQ(cutoutAlpha(p, 255), 166);
    // After a clear the next frame waits for its own mask again, unblended.
    p.preview.clear();
    EXPECT_EQ(cutoutAlpha(p, 0), 0);
}

TEST(CompositedPreview, ClearDropsTheShownPicture) {
    Preview p;
    p.preview.show(blur, false);
    p.preview.process(cameraFrame(), false);
    EXPECT_TRUE(p.preview.layer().shown());
    p.preview.clear();
    EXPECT_FALSE(p.preview.layer().shown());
    EXPECT_TRUE(p.preview.layer().isReadyForMoreMediaData());
}

TEST(CompositedPreview, FailedSegmentationYieldsNothingAndKeepsThePreviousPicture) {
    Preview p;
    p.preview.show(blur, true);
    p.preview.process(cameraFrame(), true);
    p.preview.layer().take();
    p.segmenter->next.reset();
    // This frame still has the mask of the one before; its own failed, so the next has none.
    EXPECT_TRUE(p.preview.process(cameraFrame(), true).composite);
    auto shown = p.preview.layer().take();
    ASSERT_TRUE(shown);
    awaitSegmented(p.preview, 2);
    CompositedPreview::Frames frames = p.preview.process(cameraFrame(), true);
    EXPECT_FALSE(frames.composite);
    EXPECT_FALSE(frames.cutout);
    ASSERT_TRUE(p.preview.layer().shown());
    EXPECT_EQ(p.preview.layer().shown()->image.planes[0], shown->image.planes[0]);
}

TEST(CompositedPreview, PoolFollowsTheFrameSizeAndRecyclesFreedBuffers) {
    Preview p;
    p.preview.show(blur, false);
    EXPECT_EQ(p.preview.poolSize(), (std::pair{0, 0}));
    auto first = p.preview.process(cameraFrame(64, 36), false).composite;
    ASSERT_TRUE(first);
    EXPECT_EQ(p.preview.poolSize(), (std::pair{64, 36}));
    auto* pixels = first->planes[0];
    first.reset();
    p.preview.layer().take();
    p.preview.layer().flush();
    // Nobody holds the buffer any more: it is handed out again.
    auto second = p.preview.process(cameraFrame(64, 36), false).composite;
    ASSERT_TRUE(second);
    EXPECT_EQ(second->planes[0], pixels);

    auto resized = p.preview.process(cameraFrame(32, 18), true).composite;
    ASSERT_TRUE(resized);
    EXPECT_EQ(p.preview.poolSize(), (std::pair{32, 18}));
    EXPECT_EQ(resized->width, 32);
}

TEST(CompositedPreview, RunsDryWhenEveryBufferIsHeldAndRecoversOnceOneIsFreed) {
    Preview p;
    p.preview.show(off, true);
    std::vector<CameraFrame> held;
    for (std::size_t i = 0; i < CompositedPreview::poolCapacity; ++i) {
        auto frames = p.preview.process(cameraFrame(), true);
        ASSERT_TRUE(frames.cutout);
        held.push_back(*frames.cutout);
    }
    EXPECT_FALSE(p.preview.process(cameraFrame(), true).cutout);
    held.pop_back();
    EXPECT_TRUE(p.preview.process(cameraFrame(), true).cutout);
}

TEST(CompositedPreview, WritersQueuesNeverDrainThePool) {
    Preview p;
    p.preview.show(red, true);
    std::vector<CameraFrame> queued;
    for (std::size_t i = 0; i < RecordingWriter::queuedFrames; ++i) {
        auto frames = p.preview.process(cameraFrame(), true);
        ASSERT_TRUE(frames.composite && frames.cutout);
        queued.push_back(*frames.composite);
        if (i < CutoutWriter::queuedFrames) queued.push_back(*frames.cutout);
    }
    auto viewed = p.preview.layer().take();
    auto frames = p.preview.process(cameraFrame(), true);
    EXPECT_TRUE(frames.composite);
    EXPECT_TRUE(frames.cutout);
}

// Holds its second segmentation until the test lets it go.
class HeldSegmenter : public FakeSegmenter {
public:
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();

    std::optional<GreyImage> mask(const BgraImage& frame) override {
        auto answer = FakeSegmenter::mask(frame);
        if (calls == 2) gate.wait_for(std::chrono::seconds(20));
        return answer;
    }
};

TEST(CompositedPreview, AFrameIsCompositedWithThePreviousMaskWhileItsOwnIsFound) {
    auto held = std::make_unique<HeldSegmenter>();
    HeldSegmenter* segmenter = held.get();
    CompositedPreview preview(std::move(held));
    preview.show(red, true);
    auto alpha = [](const CompositedPreview::Frames& frames) {
        return frames.cutout ? frames.cutout->planes[0][(20 * frames.cutout->width + 20) * 4 + 3] : -1;
    };
    EXPECT_EQ(alpha(preview.process(cameraFrame(), true)), 255);

    segmenter->next = constantMask(0);
    const auto begun = std::chrono::steady_clock::now();
    // Its own segmentation is held: the frame does not wait for it.
    const auto second = preview.process(cameraFrame(), true);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(10));
    EXPECT_EQ(alpha(second), 255);

    for (int i = 0; i < 2000 && segmenter->calls.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // While the second is found, later frames keep the first's mask and their pictures replace
    // one another: only the last of them is segmented next.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(alpha(preview.process(cameraFrame(), true)), 255);
    EXPECT_EQ(segmenter->calls.load(), 2);

    segmenter->release.set_value();
    awaitSegmented(preview, 2);
    // The next frame has the second one's mask, blended with the first's; once no segmentation is
    // pending, the frame after has it alone.
    EXPECT_EQ(alpha(preview.process(cameraFrame(), true)), 89);
    awaitSegmented(preview, 4);
    EXPECT_EQ(segmenter->calls.load(), 4);
    EXPECT_EQ(alpha(preview.process(cameraFrame(), true)), 0);
}

}  // namespace
}  // namespace quillaro
