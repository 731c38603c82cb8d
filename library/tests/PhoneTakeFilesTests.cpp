/*
 * Follows the files of a phone take on disk: finding its preview by an id stored on the file,
 * putting the finished film in the preview's place, and keeping the source files in a folder of
 * their own. The links are extended attributes on the movie files, so the tests set or read them
 * raw as well as through the classes. A stored value is treated as input to be checked, and one
 * that doesn't fit gives no result. Failed replacements and moves throw FileError, and the tests
 * then look at what is left on disk.
 */
#include <gtest/gtest.h>

#include "VersionTestSupport.h"
#include "quillaro/library/PhoneOriginals.h"
#include "quillaro/library/PhoneTakeMark.h"
#include "quillaro/library/PreviewReplacement.h"
#include "quillaro/platform/Files.h"

namespace quillaro {
namespace {

using testing::getfattr;
using testing::writeFile;

// Written in upper case because that is the form the marks are stored in; the same text is
// compared with the raw attribute below.
const Uuid takeID = *Uuid::parse("6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
const Uuid otherTake = *Uuid::parse("0E984725-C51C-4BF4-9960-E1C80E27ABA0");

TEST(PhoneTakeMark, MarksAndFindsThePreview) {
    const auto folder = testing::freshFolder();
    writeFile(folder / "unrelated.mov", "x");
    writeFile(folder / "notes.txt", "x");
    writeFile(folder / "other.mov", "x");
    writeFile(folder / ".hidden.mov", "x");
    writeFile(folder / "preview.mov", std::string(2 << 20, 'p'));
    PhoneTakeMark::mark(folder / "other.mov", otherTake);
    // The hidden file carries the right id and would match if hidden names weren't skipped.
    // other.mov has a mark too, but for another take, so the first search must come back empty.
    PhoneTakeMark::mark(folder / ".hidden.mov", takeID);
    EXPECT_EQ(PhoneTakeMark::preview(takeID, folder), std::nullopt);

    PhoneTakeMark::mark(folder / "preview.mov", takeID);
    EXPECT_EQ(getfattr(folder / "preview.mov", "com.brennovar.cueline.phone-take"),
              "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    EXPECT_EQ(PhoneTakeMark::take(folder / "preview.mov"), takeID);
    EXPECT_EQ(PhoneTakeMark::preview(takeID, folder), folder / "preview.mov");
    // A folder that doesn't exist counts as having no preview; the search doesn't throw.
    EXPECT_EQ(PhoneTakeMark::preview(takeID, folder / "missing"), std::nullopt);

    PhoneTakeMark::clear(folder / "preview.mov");
    PhoneTakeMark::clear(folder / "preview.mov");  // already gone: silent
    EXPECT_EQ(PhoneTakeMark::take(folder / "preview.mov"), std::nullopt);
    EXPECT_EQ(getfattr(folder / "preview.mov", "com.brennovar.cueline.phone-take"), std::nullopt);
    EXPECT_EQ(PhoneTakeMark::preview(takeID, folder), std::nullopt);
}

TEST(PhoneTakeMark, ReadsOnlyUuidTexts) {
    const auto file = testing::freshFolder() / "take.mov";
    writeFile(file, "x");
    // The stored text is compared as an id, so lower case still matches takeID. The whole value
    // must be a UUID: a valid one at the end of a longer path is refused.
    const struct {
        const char* stored;
        std::optional<Uuid> read;
    } cases[] = {{"6ba7b810-9dad-11d1-80b4-00c04fd430c8", takeID},
                 {"not a uuid", std::nullopt},
                 {"../../6BA7B810-9DAD-11D1-80B4-00C04FD430C8", std::nullopt}};
    for (const auto& c : cases) {
        testing::setfattr(file, "com.brennovar.cueline.phone-take", c.stored);
        EXPECT_EQ(PhoneTakeMark::take(file), c.read) << c.stored;
    }
}

TEST(PhoneTakeMark, TwoPreviewsOfOneTakeGiveTheFirstListed) {
    const auto folder = testing::freshFolder();
    for (const char* name : {"a.mov", "b.mov", "c.mov"}) {
        writeFile(folder / name, "x");
        PhoneTakeMark::mark(folder / name, takeID);
    }
    // Listing order is up to the file system, so the expected name is worked out from the listing
    // itself instead of assuming a.mov.
    std::string first;
    for (const auto& name : files::listNames(folder)) {
        if (!files::isHidden(name)) {
            first = name;
            break;
        }
    }
    EXPECT_EQ(PhoneTakeMark::preview(takeID, folder), folder / first);
}

TEST(PreviewReplacement, ScratchIsHiddenBesideThePreview) {
    // The folder needn't exist, since scratch only builds a path and touches no file.
    const std::filesystem::path folder = "/takes";
    const struct {
        const char* preview;
        const char* extension;
    } cases[] = {{"Intro.m4v", ".m4v"}, {"Intro", ".mov"}, {"Intro.final.mov", ".mov"}, {"Intro.", ".mov"}};
    // The preview's extension is kept where there is one; both "Intro" and "Intro.", whose
    // extension is a bare dot, fall back to ".mov".
    for (const auto& c : cases) {
        const auto scratch = PreviewReplacement::scratch(folder / c.preview);
        const auto name = scratch.filename().string();
        EXPECT_EQ(scratch.parent_path(), folder);
        EXPECT_EQ(scratch.extension(), c.extension) << c.preview;
        EXPECT_EQ(name.front(), '.');
        // The name is a dot, 36 characters of UUID, then the ending. The id therefore starts at
        // index 1 and the ending at 37, as in ".<id>.finishing.m4v" for Intro.m4v.
        EXPECT_TRUE(Uuid::parse(name.substr(1, 36))) << name;
        EXPECT_EQ(name.substr(37), std::string(".finishing") + c.extension);
    }
    // A fresh id per call keeps two replacements of the same preview from writing into one scratch
    // file.
    EXPECT_NE(PreviewReplacement::scratch(folder / "a.mov"), PreviewReplacement::scratch(folder / "a.mov"));
}

TEST(PreviewReplacement, FinishedTakeTakesThePreviewsPlace) {
    const auto folder = testing::freshFolder();
    const auto preview = folder / "Intro.mov";
    writeFile(preview, "preview");
    const auto scratch = PreviewReplacement::scratch(preview);
    writeFile(scratch, std::string(3 << 20, 'f'));
    PreviewReplacement::replace(preview, scratch);
    EXPECT_EQ(testing::readFile(preview), std::string(3 << 20, 'f'));
    EXPECT_FALSE(std::filesystem::exists(scratch));

    // Without a preview nothing is put in its place.
    const auto finished = PreviewReplacement::scratch(preview);
    writeFile(finished, "finished");
    // The finished film must survive the failure, as it may be the sole copy of the result.
    EXPECT_THROW(PreviewReplacement::replace(folder / "gone.mov", finished), FileError);
    EXPECT_TRUE(std::filesystem::exists(finished));
    EXPECT_FALSE(std::filesystem::exists(folder / "gone.mov"));
}

TEST(PhoneOriginals, KeepsEachTakesFilesInItsOwnFolder) {
    const auto folder = testing::freshFolder();
    const auto take = folder / "Intro 2024-05-01 at 10.00.00.mov";
    writeFile(take, "finished");
    writeFile(folder / "phone.mov", std::string(2 << 20, 'v'));
    writeFile(folder / "sound.m4a", "sound");
    // Each pair gives a source file and the name it is kept under. The sources are moved, not
    // copied, so they are gone from their old place afterwards.
    const auto kept = PhoneOriginals::keep({{folder / "phone.mov", "iPhone picture.mov"},
                                            {folder / "sound.m4a", "Mac sound.m4a"}},
                                           take, folder);
    // The folder is named after the take without its last extension: only ".mov" is dropped, and
    // the dots in "10.00.00" stay.
    EXPECT_EQ(kept, folder / "iPhone originals" / "Intro 2024-05-01 at 10.00.00");
    EXPECT_EQ(testing::readFile(kept / "iPhone picture.mov"), std::string(2 << 20, 'v'));
    EXPECT_EQ(testing::readFile(kept / "Mac sound.m4a"), "sound");
    EXPECT_FALSE(std::filesystem::exists(folder / "phone.mov"));
    // The tag holds just the folder's name, not a path, so the link still works when the take and
    // its originals move together.
    EXPECT_EQ(getfattr(take, "com.brennovar.cueline.originals"), "Intro 2024-05-01 at 10.00.00");
    EXPECT_EQ(PhoneOriginals::folder(take), kept);

    // A second take of the same name, with nothing to keep, still gets its folder and tag.
    const auto second = folder / "Sub" / "Intro 2024-05-01 at 10.00.00.mov";
    writeFile(second, "second");
    // The takes lie in different folders but share one originals folder, so the equal name clashes
    // there and gets " 2" appended. The tag must carry the name actually used.
    EXPECT_EQ(PhoneOriginals::keep({}, second, folder),
              folder / "iPhone originals" / "Intro 2024-05-01 at 10.00.00 2");
    EXPECT_EQ(getfattr(second, "com.brennovar.cueline.originals"), "Intro 2024-05-01 at 10.00.00 2");

    // With its folder deleted the tag still names it, but a lookup has to confirm that the folder
    // exists.
    std::filesystem::remove_all(kept);
    EXPECT_EQ(PhoneOriginals::folder(take), std::nullopt);
}

TEST(PhoneOriginals, AFailedMoveLeavesTheTakeUntagged) {
    const auto folder = testing::freshFolder();
    const auto take = folder / "Take.mov";
    writeFile(take, "finished");
    writeFile(folder / "phone.mov", "v");
    // The first move succeeds before the second one fails, and it isn't undone. The tag must come
    // after all the moves, so that a take never points to an incomplete set.
    EXPECT_THROW(PhoneOriginals::keep({{folder / "phone.mov", "iPhone picture.mov"},
                                       {folder / "missing.m4a", "Mac sound.m4a"}},
                                      take, folder),
                 FileError);
    EXPECT_TRUE(std::filesystem::exists(folder / "iPhone originals" / "Take" / "iPhone picture.mov"));
    EXPECT_EQ(getfattr(take, "com.brennovar.cueline.originals"), std::nullopt);
    EXPECT_EQ(PhoneOriginals::folder(take), std::nullopt);
}

TEST(PhoneOriginals, TagsNamingAnythingButOneFolderFindNothing) {
    const auto folder = testing::freshFolder();
    const auto take = folder / "Takes" / "Take.mov";
    writeFile(take, "x");
    // Both targets really exist, so an empty result comes from refusing the tag's value and not
    // from a missing folder. From "Takes/iPhone originals", for instance, "../../elsewhere" would
    // reach the second one.
    std::filesystem::create_directories(folder / "Takes" / "iPhone originals" / "Take");
    std::filesystem::create_directories(folder / "elsewhere");
    for (const char* crafted : {"../../elsewhere", "..", ".", "Take/../Take", "/etc"}) {
        testing::setfattr(take, "com.brennovar.cueline.originals", crafted);
        EXPECT_EQ(PhoneOriginals::folder(take), std::nullopt) << crafted;
    }
    testing::setfattr(take, "com.brennovar.cueline.originals", "Take");
    EXPECT_EQ(PhoneOriginals::folder(take), folder / "Takes" / "iPhone originals" / "Take");
}

}  // namespace
}  // namespace quillaro
