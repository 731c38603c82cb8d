/*
 * Checks moving files to the Trash and putting them back, with gio as an independent witness of
 * the layout on disk. Tests that involve gio use the user's home Trash, so they recognise their
 * items by unique paths and put them back at the end. The others make a Trash inside their scratch
 * folder, where the clock and the names are under their control. Failures are read from the
 * FileError that a call throws, by its reason and its operation.
 */
#include "quillaro/platform/Trash.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "quillaro/platform/Uuid.h"

#include "DiskTools.h"
#include "FileErrorOf.h"
#include "FilesScratch.h"
#include "quillaro/platform/ExtendedAttributes.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/XdgFolders.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;
using test::fileErrorOf;
using testing::ScratchFolder;

// Whether gio lists `trashed` as an item trashed from `original`.
bool gioLists(const fs::path& trashed, const fs::path& original, bool listed = true) {
    std::string uri = "trash:///";
    for (char c : trashed.filename().string()) uri += c == ' ' ? std::string("%20") : std::string(1, c);
    return test::gioTrashListHolds(uri + "\t" + original.string() + "\n", listed);
}

TEST(Trash, TrashedItemsAreWhereGioLooksAndComeBack) {
    ScratchFolder dir;
    const auto trash = Trash::home();
    EXPECT_EQ(trash.directory(), xdg::dataHome() / "Trash");
    const auto original = dir / "Talk notes.txt";
    testing::writeFile(original, "text");
    // Extended attributes have to survive the way there and back. The assertion stops the test
    // here on a file system that can't hold them.
    ASSERT_TRUE(xattr::set(original, "com.brennovar.cueline.id", "ID"));

    const fs::path trashed = trash.moveToTrash(original);
    EXPECT_EQ(trashed.parent_path(), trash.filesFolder());
    EXPECT_FALSE(files::exists(original));
    EXPECT_EQ(files::read(trashed), "text");
    EXPECT_EQ(trash.originalPath(trashed), original);
    EXPECT_TRUE(gioLists(trashed, original)) << test::gioTrashList();

    trash.restore(trashed, original);
    EXPECT_EQ(files::read(original), "text");
    EXPECT_EQ(xattr::get(original, "com.brennovar.cueline.id"), "ID");
    EXPECT_FALSE(files::exists(trashed));
    // The info file has to go with the item, or the Trash would keep a record of something no
    // longer in it.
    EXPECT_FALSE(files::exists(trash.infoFolder() / (trashed.filename().string() + ".trashinfo")));
    // The last argument passes on that no entry is expected; the result still tells whether there
    // is one.
    EXPECT_FALSE(gioLists(trashed, original, false));
}

TEST(Trash, SameNamesGetTheirOwnPlacesAndInfo) {
    ScratchFolder dir;
    const auto trash = Trash::home();
    // gvfsd-trash caches an item's original path under its Trash name: a name that an earlier
    // test put in and took out again can be listed with that test's path, so this one is unique.
    const std::string talks = "Talks-" + Uuid::random().text().substr(0, 8);
    fs::create_directories(dir / "a" / talks / "Inner");
    fs::create_directories(dir / "b");
    testing::writeFile(dir / "a" / talks / "Inner" / "Intro.txt", "intro");
    testing::writeFile(dir / "b" / talks, "a file");

    const auto first = trash.moveToTrash(dir / "a" / talks);
    const auto second = trash.moveToTrash(dir / "b" / talks);
    EXPECT_NE(first, second);
    EXPECT_EQ(files::read(first / "Inner" / "Intro.txt"), "intro");
    EXPECT_EQ(files::read(second), "a file");
    EXPECT_TRUE(gioLists(first, dir / "a" / talks));
    EXPECT_TRUE(gioLists(second, dir / "b" / talks));

    // Putting back never replaces: the item stays in the Trash until its place is free.
    fs::create_directory(dir / "a" / talks);
    // The empty folder made just above occupies the original place, and even an empty one is not
    // replaced.
    EXPECT_TRUE(fileErrorOf([&] { trash.restore(first, dir / "a" / talks); }).alreadyExists());
    EXPECT_TRUE(files::exists(first));
    EXPECT_EQ(trash.originalPath(first), dir / "a" / talks);
    // The target need not be the recorded path: the item comes back under a free name, contents
    // included.
    trash.restore(first, dir / "a" / (talks + " 2"));
    EXPECT_EQ(files::read(dir / "a" / (talks + " 2") / "Inner" / "Intro.txt"), "intro");
    trash.restore(second, dir / "b" / talks);
}

TEST(Trash, InfoRecordsEscapedPathAndLocalDeletionDate) {
    ScratchFolder dir;
    // The fixed clock makes the deletion date predictable; it must show the same instant as the
    // time_t below.
    auto clock = std::make_shared<ManualClock>(json::dateFromSeconds1970(1.7e9));
    const Trash trash(dir / "Trash", clock);
    const auto original = dir / "100% sure #1.txt";
    testing::writeFile(original, "");
    const auto trashed = trash.moveToTrash(original);
    const auto info = files::read(trash.infoFolder() / "100% sure #1.txt.trashinfo");
    ASSERT_TRUE(info);
    std::time_t t = 1700000000;
    std::tm local{};
    ::localtime_r(&t, &local);
    char date[32];
    // The date is in local time without a zone, so the expected text is computed in the zone the
    // test runs in rather than written out.
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string escapedFolder = dir.path().string();  // scratch paths hold only plain characters
    // In the recorded path "%" becomes %25, a space %20 and "#" %23, while slashes stay. The info
    // file's own name keeps the plain characters.
    EXPECT_EQ(*info, "[Trash Info]\nPath=" + escapedFolder + "/100%25%20sure%20%231.txt\nDeletionDate=" + date + "\n");
    EXPECT_EQ(trash.originalPath(trashed), original);
}

TEST(Trash, RefusalsLeaveEverythingInPlace) {
    ScratchFolder dir;
    const Trash trash(dir / "Trash");
    EXPECT_TRUE(fileErrorOf([&] { trash.moveToTrash(dir / "missing.txt"); }).noSuchFile());
    EXPECT_EQ(fileErrorOf([&] { trash.moveToTrash("/"); }).operation(), FileError::Operation::trash);

    // Only items of this trash can be put back through it.
    testing::writeFile(dir / "outside.txt", "x");
    EXPECT_TRUE(fileErrorOf([&] { trash.restore(dir / "outside.txt", dir / "back.txt"); }).noSuchFile());
    // This path begins with the files folder but climbs out of it again to outside.txt, so
    // comparing the beginning of the path would not be enough to refuse it.
    EXPECT_TRUE(fileErrorOf([&] { trash.restore(trash.filesFolder() / ".." / ".." / "outside.txt", dir / "back.txt"); }).noSuchFile());
    EXPECT_TRUE(files::exists(dir / "outside.txt"));
    EXPECT_FALSE(files::exists(dir / "back.txt"));

    // Emptied meanwhile.
    const auto trashed = trash.moveToTrash(dir / "outside.txt");
    // Removes the item itself and leaves its info file, so the restore has a record but nothing to
    // move.
    files::removeAll(trashed);
    const auto e = fileErrorOf([&] { trash.restore(trashed, dir / "outside.txt"); });
    EXPECT_TRUE(e.noSuchFile());
    EXPECT_EQ(e.operation(), FileError::Operation::restore);
}

TEST(Trash, PutsBackWhatGioTrashed) {
    ScratchFolder dir;
    const auto trash = Trash::home();
    const auto original = dir / "from-gio.txt";
    testing::writeFile(original, "gio");
    ASSERT_EQ(test::runQuietly("gio trash " + test::shellQuoted(original)).status, 0);
    ASSERT_FALSE(files::exists(original));
    // gio picks its own name; find it by the recorded origin.
    std::optional<fs::path> trashed;
    // The scratch folder's name is unique, so no item of another test can have the same recorded
    // origin.
    for (const auto& name : files::listNames(trash.filesFolder())) {
        if (trash.originalPath(trash.filesFolder() / name) == original) trashed = trash.filesFolder() / name;
    }
    ASSERT_TRUE(trashed);
    trash.restore(*trashed, original);
    EXPECT_EQ(files::read(original), "gio");
}

}  // namespace
}  // namespace quillaro
