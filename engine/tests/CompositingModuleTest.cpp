#include <gtest/gtest.h>

#include <fstream>

#include "ScratchFolder.h"
#include "quillaro/engine/CompositingModule.h"

using namespace quillaro;

namespace {

// An NV12 frame of one colour (BT.709 video range).
CameraFrame uniformNv12(int width, int height, std::uint8_t y, std::uint8_t u, std::uint8_t v) {
    CameraFrame frame = CameraFrame::allocate(CameraFrame::PixelFormat::nv12, width, height, 0);
    for (int row = 0; row < height; ++row)
        std::fill_n(frame.mutablePlane(0) + std::ptrdiff_t(row) * frame.strides[0], width, y);
    for (int row = 0; row < (height + 1) / 2; ++row) {
        std::uint8_t* uv = frame.mutablePlane(1) + std::ptrdiff_t(row) * frame.strides[1];
        for (int x = 0; x < (width + 1) / 2; ++x) {
            uv[x * 2] = u;
            uv[x * 2 + 1] = v;
        }
    }
    return frame;
}

}  // namespace

// The module beside the engine's library is opened on first use and does the picture work; the
// feed's compositing comes from it.
TEST(CompositingModule, OpenedBesideTheEngineItShrinksPicturesAndComposites) {
    CompositingModule& module = CompositingModule::opened();
    EXPECT_EQ(&CompositingModule::opened(), &module);
    BgraImage small;
    // Video-range white, at a quarter of each side.
    module.readPicture(uniformNv12(64, 48, 235, 128, 128), 16, 12, small);
    ASSERT_EQ(small.width, 16);
    ASSERT_EQ(small.height, 12);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(small.pixel(7, 5)[i], 255) << i;
    const auto compositing = module.compositing(nullptr);
    ASSERT_NE(compositing, nullptr);
    EXPECT_EQ(compositing->segmented(), 0u);
    EXPECT_FALSE(compositing->process(uniformNv12(64, 48, 16, 128, 128), false).composite.has_value());
}

// A folder without the module, or with something else under its name, is a typed error that says
// what could not be loaded.
TEST(CompositingModule, AMissingOrBrokenModuleIsATypedError) {
    test::ScratchFolder empty;
    test::ScratchFolder broken;
    std::ofstream(broken / CompositingModule::fileName) << "not a library";
    for (const test::ScratchFolder* folder : {&empty, &broken}) {
        try {
            CompositingModule::openedIn(folder->path());
            ADD_FAILURE() << folder->path() << " gave a module";
        } catch (const CompositingMissing& missing) {
            const std::string message = missing.userMessage();
            EXPECT_EQ(message.rfind("The background can't be replaced: the person finder can't be loaded (", 0), 0u)
                << message;
            EXPECT_NE(message.find(CompositingModule::fileName), std::string::npos) << message;
        }
    }
}
