#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "SegmentationFixtures.h"
#include "quillaro/engine/CompositedPreview.h"
#include "quillaro/engine/PictureConversion.h"

namespace quillaro {
namespace {

using testing::FakeSegmenter;

const CameraBackground off{CameraBackground::Off{}};
const CameraBackground blur{CameraBackground::Blur{}};

CameraFrame cameraFrame(int width, int height, double time) {
    return toNv12(asCameraFrame(testing::patternFrame(width, height), time));
}

// Readies itself only once released, telling on which thread it was asked to.
class WarmingSegmenter : public FakeSegmenter {
public:
    std::promise<std::thread::id> asked;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> warms{0};

    void warm() override {
        if (warms++ == 0) asked.set_value(std::this_thread::get_id());
        gate.wait_for(std::chrono::seconds(60));
    }
};

TEST(PersonFinderWarmUp, ChoosingABackgroundOrACutoutReadiesTheFinderOnItsOwnThreadBeforeAnyFrame) {
    for (bool cutout : {false, true}) {
        SCOPED_TRACE(cutout);
        auto warming = std::make_unique<WarmingSegmenter>();
        WarmingSegmenter* segmenter = warming.get();
        CompositedPreview preview(std::move(warming));
        auto asked = segmenter->asked.get_future();
        preview.show(off, false);
        EXPECT_EQ(asked.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);

        // The choice returns while the finder readies itself elsewhere, no frame yet in sight.
        preview.show(cutout ? off : blur, cutout);
        ASSERT_EQ(asked.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_NE(asked.get(), std::this_thread::get_id());
        EXPECT_EQ(segmenter->calls.load(), 0);

        segmenter->release.set_value();
        const auto frames = preview.process(cameraFrame(64, 36, 1), true);
        EXPECT_EQ(bool(frames.composite), !cutout);
        EXPECT_EQ(bool(frames.cutout), cutout);
        EXPECT_EQ(segmenter->calls.load(), 1);
    }
}

// The real models, warmed as a background is chosen, while a take's frames arrive on the capture
// thread at once, the choice changes again, and the preview is torn down at every stage of the
// warm-up: before any frame, with the first frame waiting, and after a few composites.
TEST(PersonFinderWarmUp, WarmingRacesATakesFramesAndTheTeardownWithTheRealModels) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const int frames = round % 5;  // composites to wait for before the teardown
        auto preview = std::make_unique<CompositedPreview>();
        preview->show(blur, round % 2 == 1);
        std::atomic<int> made{0};
        std::atomic<bool> done{frames == 0};
        std::thread capture([&] {
            for (int i = 0; !done; ++i) {
                const auto out = preview->process(cameraFrame(640, 360, i / 30.0), true);
                if (out.composite && ++made >= frames) done = true;
                if (i == 1) {
                    preview->show(off, false);
                    preview->show(blur, true);
                }
            }
        });
        capture.join();
        EXPECT_GE(made.load(), frames);
        preview.reset();
    }
}

}  // namespace
}  // namespace quillaro
