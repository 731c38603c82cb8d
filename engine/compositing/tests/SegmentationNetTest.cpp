/*
 * Checks the person segmentation on one sample photo, from raw network output up to finished
 * masks. The first test feeds the same pixels to the net and to a Python evaluation of the TFLite
 * graph and compares the two outputs. Later ones ask for masks, stretch them with
 * BackgroundCompositor to the picture's size and probe known places in it. The rest cover the
 * choice of model by picture shape, a folder without models, and one net shared by several
 * threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "quillaro/engine/BackgroundCompositor.h"
#include "quillaro/engine/PictureConversion.h"
#include "quillaro/engine/SegmentationNet.h"

namespace quillaro {
namespace {

const char* messi = "/usr/share/doc/opencv-doc/examples/data/messi5.jpg";

// Makes a folder under QUILLARO_SCRATCH, or under the test framework's temporary directory when
// that is unset. An existing folder is kept with its contents, so each test passes its own name.
std::filesystem::path scratchFolder(const std::string& name) {
    const char* scratch = std::getenv("QUILLARO_SCRATCH");
    auto folder = std::filesystem::path(scratch ? scratch : ::testing::TempDir()) / name;
    std::filesystem::create_directories(folder);
    return folder;
}

// One model with the graph file it was converted from. The width and height must be the model's
// own input size, since both the input tensors and the expected output are sized from them.
struct ModelCase {
    SegmentationNet::Model model;
    const char* tflite;
    int width;
    int height;
};

// The converted model in OpenCV's dnn against a direct NumPy evaluation of the TFLite graph, on the
// photo stretched to the model's size.
TEST(SegmentationNet, ConvertedModelsMatchTheTFLiteGraph) {
    auto photo = readBgraImage(messi);
    ASSERT_TRUE(photo) << "opencv-doc is missing";
    SegmentationNet net;
    for (ModelCase c : {ModelCase{SegmentationNet::Model::general, "selfie_segmentation.tflite", 256, 256},
                        ModelCase{SegmentationNet::Model::landscape, "selfie_segmentation_landscape.tflite", 256,
                                  144}}) {
        SCOPED_TRACE(c.tflite);
        std::size_t plane = std::size_t(c.width) * c.height;
        std::vector<float> nchw(plane * 3), nhwc(plane * 3);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Nearest pixel by integer division, which stays inside the photo: for a 548 wide
                // photo and a 256 wide model, x = 255 reads column 255 * 548 / 256 = 545.
                const std::uint8_t* p = photo->pixel(x * photo->width / c.width, y * photo->height / c.height);
                for (int ch = 0; ch < 3; ++ch) {
                    // RGB from BGRA, in [0, 1].
                    float v = p[2 - ch] / 255.0f;
                    // The same value goes into both layouts: planar for the net, interleaved for
                    // the TFLite graph. At 256x144, green of pixel (2, 1) lands at 36864 + 256 + 2
                    // = 37122 here and at 258 * 3 + 1 = 775 below.
                    nchw[ch * plane + std::size_t(y) * c.width + x] = v;
                    nhwc[(std::size_t(y) * c.width + x) * 3 + ch] = v;
                }
            }
        }
        auto folder = scratchFolder("segmentation-net");
        auto input = folder / "input.f32";
        auto output = folder / "output.f32";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the script reads it.
        std::ofstream(input, std::ios::binary)
            .write(reinterpret_cast<const char*>(nhwc.data()), std::streamsize(nhwc.size() * sizeof(float)));
        std::string command = std::string("/usr/bin/python3 ") + QUILLARO_SOURCE_DIR +
                              "/tools/tflite2onnx.py --evaluate " +
                              (SegmentationNet::defaultFolder() / c.tflite).string() + " " + input.string() + " " +
                              output.string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<float> expected(plane);
        std::ifstream(output, std::ios::binary)
            .read(reinterpret_cast<char*>(expected.data()), std::streamsize(expected.size() * sizeof(float)));

        std::vector<float> actual = net.run(c.model, nchw);
        ASSERT_EQ(actual.size(), plane);
        double worst = 0;
        int person = 0;
        for (std::size_t i = 0; i < plane; ++i) {
            worst = std::max(worst, double(std::abs(actual[i] - expected[i])));
            person += expected[i] > 0.5f;
        }
        EXPECT_LE(worst, 1e-4);
        // Neither all person nor all background, so the comparison means something.
        EXPECT_GT(person, int(plane / 20));
        EXPECT_LT(person, int(plane / 2));
    }
}

// Half-open rectangle in photo pixels: x1 and y1 are excluded, so 548 and 342 are valid right and
// bottom edges.
struct Region {
    int x0, y0, x1, y1;
};

// Regions of messi5.jpg (548×342) marked by hand.
const Region personRegions[] = {{230, 130, 280, 200}, {228, 78, 252, 98}, {240, 215, 300, 250}};
const Region backgroundRegions[] = {{0, 0, 150, 80}, {420, 0, 548, 100}, {0, 280, 150, 342}, {450, 150, 548, 250}};

TEST(SegmentationNet, MaskOfAPhotoCoversThePersonAndNotTheBackground) {
    auto photo = readBgraImage(messi);
    ASSERT_TRUE(photo) << "opencv-doc is missing";
    ASSERT_GT(photo->width, photo->height);
    SegmentationNet net;
    // Readied on blank pictures first, as when a background is chosen: the answers stay the photo's.
    net.warm();
    // The photo itself, and the small picture the preview hands over from the camera's NV12.
    BgraImage small;
    const auto [w, h] = net.inputSize(photo->width, photo->height);
    readPicture(toNv12(asCameraFrame(*photo, 0)), w, h, small);
    for (const BgraImage* input : {&*photo, &small}) {
        SCOPED_TRACE(input->width);
        // A portrait crop goes through the general model, the whole photo through the landscape one.
        auto mask = net.mask(*input);
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->width, 256);
        EXPECT_EQ(mask->height, 144);
        // Both inputs are stretched to the photo's size, so the hand-marked regions fit the small
        // picture's mask too.
        GreyImage matte = BackgroundCompositor::softened(*mask, photo->width, photo->height).luma;
        for (const Region& r : personRegions) {
            int covered = 0, total = 0;
            for (int y = r.y0; y < r.y1; ++y) {
                for (int x = r.x0; x < r.x1; ++x, ++total) {
                    covered += matte.at(x, y) > 128;
                }
            }
            // A person region may miss a few pixels: the first one has 50 * 70 = 3500, of which
            // 3325 must be above 128. The background below allows no exception.
            EXPECT_GE(covered, total * 95 / 100) << r.x0 << "," << r.y0;
        }
        for (const Region& r : backgroundRegions) {
            for (int y = r.y0; y < r.y1; ++y) {
                for (int x = r.x0; x < r.x1; ++x) {
                    // Asserting ends the test at the first bad pixel instead of reporting
                    // thousands.
                    ASSERT_LT(matte.at(x, y), 26) << x << "," << y;
                }
            }
        }
    }
}

TEST(SegmentationNet, GeneralModelForSquareAndPortraitFrames) {
    EXPECT_EQ(SegmentationNet::modelFor(1920, 1080), SegmentationNet::Model::landscape);
    EXPECT_EQ(SegmentationNet::modelFor(1080, 1920), SegmentationNet::Model::general);
    EXPECT_EQ(SegmentationNet::modelFor(640, 640), SegmentationNet::Model::general);
    // Pictures are handed over at the chosen model's size, and that size picks the same model.
    EXPECT_EQ(SegmentationNet().inputSize(1920, 1080), (std::pair{256, 144}));
    EXPECT_EQ(SegmentationNet().inputSize(1080, 1920), (std::pair{256, 256}));
    EXPECT_EQ(SegmentationNet::modelFor(256, 144), SegmentationNet::Model::landscape);
    EXPECT_EQ(SegmentationNet::modelFor(256, 256), SegmentationNet::Model::general);

    auto photo = readBgraImage(messi);
    ASSERT_TRUE(photo);
    // The player's middle third, taller than wide.
    BgraImage crop = BgraImage::make(180, 342);
    for (int y = 0; y < 342; ++y) {
        // Copies row by row because the crop's rows are 180 pixels long and the photo's are
        // longer. Columns 170 to 349 are taken.
        std::copy_n(photo->pixel(170, y), 180 * 4, crop.data() + std::size_t(y) * 180 * 4);
    }
    SegmentationNet net;
    auto mask = net.mask(crop);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->width, 256);
    EXPECT_EQ(mask->height, 256);
    GreyImage matte = BackgroundCompositor::softened(*mask, 180, 342).luma;
    // Photo column 255 is crop column 85; with row 165 it lies inside the first person region.
    EXPECT_GT(matte.at(255 - 170, 165), 200);
    EXPECT_LT(matte.at(5, 5), 26);
}

// Constructing a net on an empty folder succeeds. Only load() reports the absence by throwing;
// mask() returns nothing and warm() stays silent, also when mask() follows it.
TEST(SegmentationNet, MissingModelsGiveNoMaskAndLoadThrows) {
    SegmentationNet net(scratchFolder("no-models"));
    EXPECT_FALSE(net.mask(BgraImage::make(64, 36)));
    EXPECT_THROW(net.load(), SegmentationError);
    SegmentationNet readied(scratchFolder("no-models-readied"));
    EXPECT_NO_THROW(readied.warm());
    EXPECT_FALSE(readied.mask(BgraImage::make(64, 36)));
}

// Within rounding of each other, pixel for pixel.
bool sameMask(const GreyImage& a, const GreyImage& b) {
    if (a.values.size() != b.values.size()) return false;
    for (std::size_t i = 0; i < a.values.size(); ++i)
        if (std::abs(int(a.values[i]) - int(b.values[i])) > 2) return false;
    return true;
}

// One net asked from several threads at once, first use included: each gets its own picture's
// mask, never one another run wrote over it.
TEST(SegmentationNet, EachThreadGetsItsOwnPicturesMask) {
    auto photo = readBgraImage(messi);
    ASSERT_TRUE(photo);
    // Same size as the photo, so both pictures go through the same model and the threads compete
    // for it.
    const BgraImage blank = BgraImage::make(photo->width, photo->height);
    std::optional<GreyImage> photoMask, blankMask;
    {
        // Reference masks from a net used by this thread alone. They must differ, or a mix-up
        // between threads would go unnoticed.
        SegmentationNet alone;
        photoMask = alone.mask(*photo);
        blankMask = alone.mask(blank);
    }
    ASSERT_TRUE(photoMask && blankMask);
    ASSERT_FALSE(sameMask(*photoMask, *blankMask));

    SegmentationNet net;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // One thread warms the net while the others may already be asking for masks.
            if (t == 3) net.warm();
            for (int i = 0; i < 6; ++i) {
                // Threads 0 and 2 start with the photo, 1 and 3 with the blank, and each
                // alternates, so both pictures are in demand throughout.
                const bool person = (t + i) % 2 == 0;
                const auto mask = net.mask(person ? *photo : blank);
                if (!mask || !sameMask(*mask, person ? *photoMask : *blankMask)) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace quillaro
