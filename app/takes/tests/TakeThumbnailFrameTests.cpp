// First frames of movies made by ffmpeg: fitted, turned upright, and nothing for what has no
// picture to give.

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "TakeFileFixtures.h"
#include "quillaro/takes/TakeThumbnail.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// Makes small movies, red in the top-left quarter and blue elsewhere, and asks
// TakeThumbnail::firstFrame for their thumbnails. Size shows the scaling, and the place of the red
// quarter shows which way up the picture came out. A file that yields no picture must give a null
// image.
bool reddish(QColor c) { return c.red() > 180 && c.blue() < 90; }
bool bluish(QColor c) { return c.blue() > 180 && c.red() < 90; }

}  // namespace

TEST(TakeThumbnailFrame, AFullHDMovieFitsThePlatesPixels) {
    ScratchFolder folder;
    ASSERT_TRUE(makeMovie(folder / "Talk.mov", 1920, 1080));
    const QImage frame = TakeThumbnail::firstFrame(folder / "Talk.mov");
    ASSERT_FALSE(frame.isNull());
    // Here the width sets the scale: 1920 × 1080 brought down to 132 wide is 74.25 high, so 74.
    EXPECT_EQ(frame.size(), QSize(132, 74));
    EXPECT_TRUE(reddish(frame.pixelColor(10, 10)));
    EXPECT_TRUE(bluish(frame.pixelColor(120, 64)));
    // A small movie is not blown up.
    ASSERT_TRUE(makeMovie(folder / "Small.mov", 64, 36));
    EXPECT_EQ(TakeThumbnail::firstFrame(folder / "Small.mov").size(), QSize(64, 36));
}

TEST(TakeThumbnailFrame, AQuarterTurnComesOutUpright) {
    ScratchFolder folder;
    const fs::path movie = folder / "Portrait.mov";
    ASSERT_TRUE(makeMovie(movie, 320, 180));
    ASSERT_TRUE(turnQuarter(movie));
    // Confirms that the file carries the turn; without it the checks below would say nothing about
    // turning.
    ASSERT_NE(run("ffprobe -v error -show_streams " + shellQuoted(movie.string())).output.find("rotation=-90"),
              std::string::npos);
    const QImage frame = TakeThumbnail::firstFrame(movie);
    // Upright the picture is 180 × 320, so the height sets the scale: 84 high gives 47.25 wide, so
    // 47.
    ASSERT_EQ(frame.size(), QSize(47, 84));
    // Turned clockwise, the red top-left quarter is now the top-right one.
    EXPECT_TRUE(reddish(frame.pixelColor(40, 8)));
    EXPECT_TRUE(bluish(frame.pixelColor(6, 8)));
    EXPECT_TRUE(bluish(frame.pixelColor(40, 76)));
}

TEST(TakeThumbnailFrame, WhatHasNoFirstFrameGivesNothing) {
    ScratchFolder folder;
    ASSERT_TRUE(makeMovie(folder / "Cut off.mov", 640, 360, 2));
    truncateTo(folder / "Cut off.mov", 0.6);
    ASSERT_TRUE(makeSound(folder / "Sound.m4a"));
    writeBytes(folder / "Not a movie.mov", "movie");
    for (const char* name : {"Cut off.mov", "Sound.m4a", "Not a movie.mov", "Missing.mov"}) {
        EXPECT_TRUE(TakeThumbnail::firstFrame(folder / name).isNull()) << name;
    }
}
