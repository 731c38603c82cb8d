/*
 * Checks how marks become chapters, how a title is encoded as a sample, and what writing a chapter
 * track does to a movie on disk. The first two are plain calls with expected values. The file
 * tests have ffmpeg make a fresh six-second movie, note its state, call write, and then compare
 * what should have changed with what must not, also when the write fails.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cmath>

#include "RecordingTestSupport.h"
#include "quillaro/engine/ChapterTrack.h"
#include "quillaro/platform/ExtendedAttributes.h"

namespace quillaro {
namespace {

using Chapter = ChapterTrack::Chapter;
using test::MovieScratch;

TEST(ChapterTrack, ChaptersFromMarks) {
    struct Case {
        std::vector<ChapterMark> marks;
        std::vector<Chapter> expected;
    };
    const std::int64_t minute = 36000;  // 60 s at 600
    // A chapter is title, start and length in 1/600 s, so 12.3 s is 7380. Marks are compared after
    // rounding: 10.0001 s is 6000.06 and meets the mark at 6000, while 59.9995 s is 35999.7, which
    // rounds to 36000, the end, and is dropped.
    const std::vector<Case> cases = {
        {{}, {}},
        // One mark covers the whole movie, whatever its time.
        {{{"Only", 5}}, {{"Only", 0, minute}}},
        {{{"Intro", 0}, {"Main", 12.3}}, {{"Intro", 0, 7380}, {"Main", 7380, minute - 7380}}},
        // Marks out of order are put in time order.
        {{{"B", 20}, {"A", 10}}, {{"A", 0, 12000}, {"B", 12000, minute - 12000}}},
        // Marks at or past the end, and marks without a time, are dropped.
        {{{"A", 0}, {"B", 60}, {"C", 75}, {"D", std::nan("")}}, {{"A", 0, minute}}},
        // Of marks at one time, the one reached last stays; no chapter is empty.
        {{{"A", 0}, {"B", 0}, {"C", 10}}, {{"B", 0, 6000}, {"C", 6000, minute - 6000}}},
        {{{"A", 0}, {"B", 10}, {"C", 10.0001}}, {{"A", 0, 6000}, {"C", 6000, minute - 6000}}},
        {{{"A", 0}, {"B", 59.9995}}, {{"A", 0, minute}}},
        {{{"After", 61}}, {}},
        // A first mark late in the take still starts the movie.
        {{{"Late", 30}, {"Later", 45}}, {{"Late", 0, 27000}, {"Later", 27000, 9000}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ChapterTrack::chapters(c.marks, minute), c.expected);
}

TEST(ChapterTrack, SampleIsCountedUtf8CutAt65535Bytes) {
    // The length is given to std::string because the literal holds zero bytes, at which the plain
    // constructor would stop.
    EXPECT_EQ(ChapterTrack::sample(""), std::string("\0\0", 2));
    EXPECT_EQ(ChapterTrack::sample("Intro"), std::string("\0\5Intro", 7));
    const std::string s = ChapterTrack::sample(std::string(70'000, 'a'));
    // Two length bytes and 65,535 of text; the count 0xFFFF is checked below, cast because char
    // may be signed.
    ASSERT_EQ(s.size(), 65'537u);
    EXPECT_EQ(std::uint8_t(s[0]), 0xFF);
    EXPECT_EQ(std::uint8_t(s[1]), 0xFF);
}

class ChapterTrackFile : public ::testing::Test {
protected:
    void SetUp() override {
        movie = folder / "Intro 2026-01-01 at 10.00.00.mov";
        test::run("ffmpeg -v error -f lavfi -i testsrc=size=320x180:rate=30:duration=6 -f lavfi -i "
                  "sine=frequency=440:duration=6 -pix_fmt yuv420p -c:v libx264 -profile:v high -c:a aac -b:a 128k " +
                  test::quoted(movie));
        // Tags for the write to preserve. A failed ASSERT here also keeps the test body from
        // running.
        ASSERT_TRUE(xattr::set(movie, "com.brennovar.cueline.id", "0F3C2A10-0000-4000-8000-000000000001"));
        ASSERT_TRUE(xattr::set(movie, "com.brennovar.cueline.chapters", R"([{"title":"Intro","seconds":0}])"));
    }
    // Hashes the decoded frames, not the file's bytes, so it stays equal when only the container
    // around the pictures changes.
    std::string pictureSums() const { return test::run("ffmpeg -v error -i " + test::quoted(movie) + " -map 0:v -f framemd5 -"); }
    std::string fileSum() const { return test::run("md5sum < " + test::quoted(movie)); }

    MovieScratch folder;
    std::filesystem::path movie;
};

TEST_F(ChapterTrackFile, WritesADisabledChapterTrackInPlace) {
    const std::string pictures = pictureSums();
    struct stat before {};
    ::stat(movie.c_str(), &before);

    // The marks are out of order on purpose. Intro is pulled back to 0, 6.5 s lies past the
    // six-second end, and the rest give chapters at 0, 2.5 and 4 s.
    ChapterTrack::write({{"Intro", 0.4}, {"Main part", 2.5}, {"After the end", 6.5}, {"Zürich", 4.0}}, movie);

    const Json p = test::probe(movie);
    const Json& chapters = p["chapters"];
    ASSERT_EQ(chapters.size(), 3u);
    EXPECT_EQ(chapters[0]["tags"]["title"], "Intro");
    EXPECT_EQ(test::number(chapters[0]["start_time"]), 0.0);
    EXPECT_NEAR(test::number(chapters[0]["end_time"]), 2.5, 1e-9);
    EXPECT_EQ(chapters[1]["tags"]["title"], "Main part");
    EXPECT_EQ(chapters[2]["tags"]["title"], "Zürich");
    EXPECT_NEAR(test::number(chapters[2]["start_time"]), 4.0, 1e-9);
    // The end is stored in whole units of 1/600 s, so it may differ from the duration by up to one
    // unit.
    EXPECT_NEAR(test::number(chapters[2]["end_time"]), test::number(p["format"]["duration"]), 1.0 / 600);

    // One more track, not enabled, beside the enabled picture and sound.
    ASSERT_EQ(p["streams"].size(), 3u);
    EXPECT_EQ(p["streams"][0]["disposition"]["default"], 1);
    EXPECT_EQ(p["streams"][2]["disposition"]["default"], 0);

    // The same file, its tags and its pictures.
    struct stat after {};
    ::stat(movie.c_str(), &after);
    // An equal inode shows the movie was changed in place, not replaced by a renamed copy.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(folder.names(), std::vector<std::string>{movie.filename()});
    EXPECT_EQ(xattr::get(movie, "com.brennovar.cueline.id"), "0F3C2A10-0000-4000-8000-000000000001");
    const std::string attributes = test::run("getfattr -d " + test::quoted(movie));
    // Linux keeps such attributes under the "user." prefix, which getfattr prints.
    EXPECT_NE(attributes.find("user.com.brennovar.cueline.chapters"), std::string::npos);
    EXPECT_EQ(pictureSums(), pictures);
}

TEST_F(ChapterTrackFile, NothingToWriteLeavesTheFile) {
    const std::string sum = fileSum();
    ChapterTrack::write({}, movie);
    // Seven seconds is past the end, so no chapter is left and not one byte may change.
    ChapterTrack::write({{"Past the end", 7}}, movie);
    EXPECT_EQ(fileSum(), sum);
}

TEST_F(ChapterTrackFile, FailedWriteLeavesTheTakeAsItWas) {
    const std::string sum = fileSum();
    {
        // Room for part of the appended header only.
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // Exceeding the file size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it lets the write fail with an error that can be reported.
        auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        // Only the soft limit is lowered, so the old value can be put back without privileges.
        limit.rlim_cur = std::filesystem::file_size(movie) + 100;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_THROW(ChapterTrack::write({{"Intro", 0}, {"Main", 2}}, movie), Error);
        ::setrlimit(RLIMIT_FSIZE, &old);
        // The limit and the ignored signal are both undone before the checks, because child
        // processes such as md5sum would inherit them.
        std::signal(SIGXFSZ, handler);
    }
    EXPECT_EQ(fileSum(), sum);
    EXPECT_TRUE(test::probe(movie)["chapters"].empty());
}

TEST_F(ChapterTrackFile, MovieWithoutPictureIsRefused) {
    const auto sound = folder / "sound.m4a";
    test::run("ffmpeg -v error -f lavfi -i sine=duration=2 -c:a aac " + test::quoted(sound));
    const std::string sum = test::run("md5sum < " + test::quoted(sound));
    // Caught by hand because the test looks at which case the error carries, not only at its type.
    try {
        ChapterTrack::write({{"Intro", 0}}, sound);
        FAIL();
    } catch (const ChapterTrackError& e) {
        EXPECT_EQ(e.which(), ChapterTrackError::Case::noPicture);
    }
    EXPECT_EQ(test::run("md5sum < " + test::quoted(sound)), sum);
    EXPECT_THROW(ChapterTrack::write({{"Intro", 0}}, folder / "missing.mov"), Error);
}

}  // namespace
}  // namespace quillaro
