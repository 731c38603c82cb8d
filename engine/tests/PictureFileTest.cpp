/*
 * Makes small JPEGs with ffmpeg, reads them back through readBgraImage and checks size, colour and
 * opacity at chosen pixels. redAndBlue supplies the plain picture and withOrientation copies it
 * with an orientation entry added, so the same two colours show whether the reader turned it. The
 * files go into one shared folder under fixed names and replace what an earlier run left there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "quillaro/engine/CompositorImage.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;

fs::path folder() {
    const char* scratch = std::getenv("QUILLARO_SCRATCH");
    const fs::path dir = fs::path(scratch ? scratch : ::testing::TempDir()) / "picture-file";
    fs::create_directories(dir);
    return dir;
}

// A 32 by 16 JPEG, red on its left half and blue on its right, as ffmpeg writes it.
fs::path redAndBlue() {
    const fs::path jpeg = folder() / "red-and-blue.jpg";
    const std::string command = "ffmpeg -v error -y -f lavfi -i color=c=blue:s=32x16 -vf "
                                "'drawbox=x=0:y=0:w=16:h=16:color=red:t=fill' -frames:v 1 '" + jpeg.string() + "'";
    // A failed ffmpeg run records an error but still returns the path, so a caller must check that
    // the picture was read before using it.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return jpeg;
}

// The JPEG with an EXIF block after its start marker, whose one entry is the orientation.
fs::path withOrientation(const fs::path& jpeg, int orientation) {
    std::ifstream in(jpeg, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The lengths are given because the literals hold zero bytes, which would otherwise end them
    // early. The parts make 20 + 9 + 1 + 6 = 36 bytes; the size field 0x22 (34) counts all but the
    // two marker bytes, so it must change with the block.
    const std::string exif = std::string("\xFF\xE1\x00\x22" "Exif\0\0" "MM\x00\x2A\x00\x00\x00\x08" "\x00\x01", 20) +
                             std::string("\x01\x12\x00\x03\x00\x00\x00\x01\x00", 9) + char(orientation) +
                             std::string("\x00\x00" "\x00\x00\x00\x00", 6);
    const fs::path turned = folder() / ("orientation-" + std::to_string(orientation) + ".jpg");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anyone reads it.
    std::ofstream(turned, std::ios::binary) << bytes.substr(0, 2) + exif + bytes.substr(2);
    return turned;
}

// JPEG is lossy, so the colours get a margin while alpha must be exact.
bool red(const std::uint8_t* bgra) { return bgra[2] > 200 && bgra[0] < 60 && bgra[3] == 255; }
bool blue(const std::uint8_t* bgra) { return bgra[0] > 200 && bgra[2] < 60 && bgra[3] == 255; }

TEST(PictureFile, AJpegReadsAsOpaqueBgraTurnedUprightByItsOrientation) {
    const fs::path jpeg = redAndBlue();
    const auto plain = readBgraImage(jpeg.string());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->width, 32);
    EXPECT_EQ(plain->height, 16);
    // Both points lie 12 pixels from the colour edge at x = 16, clear of its blur.
    EXPECT_TRUE(red(plain->pixel(4, 8)));
    EXPECT_TRUE(blue(plain->pixel(28, 8)));

    // 6: turned a quarter clockwise, so the left half is on top; 3: half a turn.
    const auto quarter = readBgraImage(withOrientation(jpeg, 6).string());
    ASSERT_TRUE(quarter);
    EXPECT_EQ(quarter->width, 16);
    EXPECT_EQ(quarter->height, 32);
    EXPECT_TRUE(red(quarter->pixel(8, 4)));
    EXPECT_TRUE(blue(quarter->pixel(8, 28)));
    const auto half = readBgraImage(withOrientation(jpeg, 3).string());
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width, 32);
    EXPECT_TRUE(blue(half->pixel(4, 8)));
    EXPECT_TRUE(red(half->pixel(28, 8)));
}

TEST(PictureFile, WhatIsNoPictureReadsAsNone) {
    EXPECT_FALSE(readBgraImage((folder() / "missing.jpg").string()));
    EXPECT_FALSE(readBgraImage(folder().string()));
    const fs::path text = folder() / "notes.png";
    std::ofstream(text) << "not a picture";
    EXPECT_FALSE(readBgraImage(text.string()));
}

}  // namespace
}  // namespace quillaro
