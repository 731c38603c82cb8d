/*
 * Checks how recordings carry their ties in extended attributes: the script they belong to, their
 * chapter, and a list of chapter marks. RecordingLink tags a file, and its scan groups a folder's
 * tagged entries by script with the newest first; RecordingChapter stores the chapter as plain
 * text and the marks as JSON. The helpers create takes of a known size and hour, which makes order
 * and sizes predictable. Failed tagging and unreadable input are silent, so the tests look for
 * empty results or for tags left as they were.
 */
#include <gtest/gtest.h>

#include "VersionTestSupport.h"
#include "quillaro/library/RecordingChapter.h"
#include "quillaro/library/RecordingLink.h"
#include "quillaro/platform/Files.h"

namespace quillaro {
namespace {

using testing::getfattr;
using testing::writeFile;

constexpr const char* scriptTag = "com.brennovar.cueline.script";

// Hours on one fixed UTC day, so a larger number is a newer take whatever the machine's time zone.
std::filesystem::file_time_type at(int hour) {
    return std::filesystem::file_time_type::clock::from_sys(std::chrono::sys_seconds(
        std::chrono::sys_days(std::chrono::year(2024) / 5 / 1) + std::chrono::hours(hour)));
}

// A take of the given size, as big as a short recording.
std::filesystem::path take(const std::filesystem::path& path, std::size_t bytes, int hour) {
    writeFile(path, std::string(bytes, '\x42'));
    // Has to follow the write, which would otherwise set the modification time to now.
    std::filesystem::last_write_time(path, at(hour));
    return path;
}

std::vector<std::string> names(const std::vector<Recording>& recordings) {
    std::vector<std::string> result;
    for (const auto& r : recordings) result.push_back(r.url.filename().string());
    return result;
}

TEST(RecordingLink, ScanFindsTaggedTakesByScriptNewestFirst) {
    const auto folder = testing::freshFolder();
    const auto a = take(folder / "a.mov", 3 << 20, 10);
    const auto b = take(folder / "b.mov", 2 << 20, 11);
    const auto c = take(folder / "c.m4a", 1000, 9);
    take(folder / "d.mov", 1000, 12);  // no tag
    writeFile(folder / "notes.txt", "unrelated");
    writeFile(folder / "Thumbs.db", "unrelated");
    // This hidden take and the one in Sub below are tagged S1 and newer than a and b. If the scan
    // took hidden files or went into subfolders, they would head the S1 list.
    const auto hidden = take(folder / ".1234.finishing.mov", 10, 13);
    const auto sub = folder / "Sub";
    const auto inside = take(sub / "e.mov", 10, 14);
    const auto empty = take(folder / "empty.mov", 10, 8);
    const auto upper = take(folder / "upper.mov", 10, 8);
    RecordingLink::tag(a, "S1");
    RecordingLink::tag(b, "S1");
    RecordingLink::tag(c, "S2");
    RecordingLink::tag(hidden, "S1");
    RecordingLink::tag(inside, "S1");
    // A tagged folder is listed like a take, but its size is reported as 0 bytes. Its contents are
    // not searched.
    RecordingLink::tag(sub, "S3");
    // An empty tag is really written, as the raw read shows, yet it counts as having no script and
    // gets no group in the scan.
    RecordingLink::tag(empty, "");
    RecordingLink::tag(upper, "s2");

    EXPECT_EQ(getfattr(a, scriptTag), "S1");
    EXPECT_EQ(getfattr(empty, scriptTag), "");
    EXPECT_EQ(RecordingLink::script(a), "S1");
    EXPECT_EQ(RecordingLink::script(empty), std::nullopt);

    const auto found = RecordingLink::scan(folder);
    // The groups are S1, S2, s2 and S3: script names are compared with case, so "S2" and "s2" stay
    // apart.
    ASSERT_EQ(found.size(), 4u);
    // b.mov was made at 11 and a.mov at 10, so b comes first.
    EXPECT_EQ(names(found.at("S1")), (std::vector<std::string>{"b.mov", "a.mov"}));
    EXPECT_EQ(found.at("S1")[1], (Recording{a, std::chrono::file_clock::to_sys(at(10)), 3 << 20}));
    EXPECT_EQ(names(found.at("S2")), (std::vector<std::string>{"c.m4a"}));
    EXPECT_EQ(names(found.at("s2")), (std::vector<std::string>{"upper.mov"}));
    ASSERT_EQ(found.at("S3").size(), 1u);
    EXPECT_EQ(found.at("S3")[0].url, sub);
    EXPECT_EQ(found.at("S3")[0].bytes, 0);
}

TEST(RecordingLink, EqualDatesKeepTheListingOrder) {
    const auto folder = testing::freshFolder();
    for (const char* name : {"one.mov", "two.mov", "three.mov", "four.mov"}) {
        // Equal times leave the sort nothing to decide on, so it has to be stable to keep the
        // listing order.
        RecordingLink::tag(take(folder / name, 10, 10), "S");
    }
    std::vector<std::string> listed;
    for (const auto& entry : files::list(folder)) listed.push_back(entry.name);
    EXPECT_EQ(names(RecordingLink::scan(folder).at("S")), listed);
}

TEST(RecordingLink, UnreadableFoldersAndFilesGiveNothing) {
    const auto folder = testing::freshFolder();
    EXPECT_TRUE(RecordingLink::scan(folder / "missing").empty());
    writeFile(folder / "plain", "x");
    // A plain file in place of a folder is treated like a missing one, with an empty result and no
    // exception.
    EXPECT_TRUE(RecordingLink::scan(folder / "plain").empty());
    RecordingLink::tag(folder / "missing.mov", "S");  // reports nothing
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.mov"));
    EXPECT_EQ(RecordingLink::script(folder / "missing.mov"), std::nullopt);
}

TEST(Recording, NameAndExistence) {
    const auto folder = testing::freshFolder();
    const Recording dated{folder / "Intro 2024-05-01 at 10.00.00.mov", Date(), 0};
    EXPECT_EQ(dated.name(), "Intro 2024-05-01 at 10.00.00");
    // Only the last extension is removed, so dots within a name survive.
    EXPECT_EQ((Recording{folder / "Intro.final.mov", Date(), 0}).name(), "Intro.final");
    EXPECT_EQ(dated.id(), dated.url);
    EXPECT_FALSE(dated.stillExists());
    // The same object answers differently as the file comes and goes, so stillExists must ask the
    // disk on each call and keep no answer.
    writeFile(dated.url, "take");
    EXPECT_TRUE(dated.stillExists());
    std::filesystem::rename(dated.url, folder / "moved.mov");
    EXPECT_FALSE(dated.stillExists());
}

TEST(RecordingChapter, ChapterAndMarksTravelWithTheFile) {
    const auto file = take(testing::freshFolder() / "take.mov", 4 << 20, 10);
    EXPECT_EQ(RecordingChapter::chapter(file), std::nullopt);
    EXPECT_TRUE(RecordingChapter::marks(file).empty());

    RecordingChapter::tag(file, std::string("Überblick – Café"));
    EXPECT_EQ(RecordingChapter::chapter(file), "Überblick – Café");
    EXPECT_EQ(getfattr(file, "com.brennovar.cueline.chapter"), "Überblick – Café");

    // These seconds are exact in binary, so they can be compared for equality after the trip
    // through JSON text. The raw check also fixes the stored form: title before seconds, and 0
    // written as 0.0.
    const std::vector<ChapterMark> marks{{"Intro", 0}, {"Zweiter Teil", 12.5}, {"End", 61.25}};
    RecordingChapter::tag(file, marks);
    EXPECT_EQ(RecordingChapter::marks(file), marks);
    EXPECT_EQ(getfattr(file, "com.brennovar.cueline.chapterMarks"),
              R"([{"title":"Intro","seconds":0.0},{"title":"Zweiter Teil","seconds":12.5},{"title":"End","seconds":61.25}])");

    // Nothing to write, or nothing that can be written, keeps the tag as it was.
    RecordingChapter::tag(file, std::vector<ChapterMark>{});
    // JSON has no notation for infinity or NaN, so a mark at such a time can't be stored.
    RecordingChapter::tag(file, {{"Broken", std::numeric_limits<double>::infinity()}});
    RecordingChapter::tag(file, {{"Broken", std::nan("")}});
    EXPECT_EQ(RecordingChapter::marks(file), marks);
}

TEST(RecordingChapter, MarksTooLargeForTheAttributeSpaceFailQuietly) {
    const auto file = take(testing::freshFolder() / "take.mov", 1 << 20, 10);
    const std::vector<ChapterMark> first{{"Intro", 1}};
    RecordingChapter::tag(file, first);
    std::vector<ChapterMark> huge;
    // The titles alone come to more than 80,000 bytes, above the 64 KiB that Linux allows for one
    // attribute value. The write must fail as a whole and leave the earlier marks readable.
    for (int i = 0; i < 2000; ++i) huge.push_back({std::string(40, 'x') + std::to_string(i), i * 1.5});
    RecordingChapter::tag(file, huge);
    EXPECT_EQ(RecordingChapter::marks(file), first);
}

TEST(RecordingChapter, MarksOfAnotherShapeReadAsNone) {
    const auto file = take(testing::freshFolder() / "take.mov", 10, 10);
    // One bad mark voids the whole list: in the case with two marks the first is well formed, but
    // the second has a number for its title, so neither is returned. A single object without the
    // surrounding array is refused too.
    for (const char* text : {"not json", "{\"title\":\"a\",\"seconds\":1}", "[{\"title\":\"a\"}]",
                             "[{\"title\":\"a\",\"seconds\":1},{\"title\":2,\"seconds\":1}]", "0xfffe"}) {
        testing::setfattr(file, "com.brennovar.cueline.chapterMarks", text);
        EXPECT_TRUE(RecordingChapter::marks(file).empty()) << text;
    }
}

}  // namespace
}  // namespace quillaro
