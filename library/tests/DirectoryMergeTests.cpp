/*
 * Checks how DirectoryMerge::move carries one folder's contents into another, on real files.
 * Entries without a counterpart are moved, folders found on both sides are merged level by level,
 * and whatever clashes stays where it was. The returned list holds paths relative to the source,
 * and the tests compare it with the files found on each side.
 */
#include "quillaro/library/DirectoryMerge.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "ScriptLibraryTestSupport.h"

namespace quillaro {
namespace {

using namespace disktest;
using Paths = std::vector<std::string>;

// Puts the moved paths in a fixed order, so the tests don't depend on the order in which entries
// are moved.
Paths sorted(Paths p) {
    std::sort(p.begin(), p.end());
    return p;
}

TEST(DirectoryMerge, MissingSourceMovesAndCreatesNothing) {
    ScratchLibrary dir;
    EXPECT_TRUE(DirectoryMerge::move(dir.folder() / "old", dir.folder() / "new" / "deep").empty());
    EXPECT_FALSE(fs::exists(dir.folder() / "new"));
}

TEST(DirectoryMerge, EverythingMovesIntoAMissingDestination) {
    ScratchLibrary dir;
    const auto from = dir.folder() / "old";
    writeFile(from / "a.txt", "a");
    writeFile(from / ".versions" / "X" / "1.txt", "v");
    writeFile(from / "library.sqlite", "db");
    ASSERT_TRUE(setfattr(from / "a.txt", "user.com.brennovar.cueline.id", "ID"));
    const auto into = dir.folder() / "new" / "Quillaro";

    // A folder without a counterpart is reported once, as .versions, not file by file.
    EXPECT_EQ(sorted(DirectoryMerge::move(from, into)), (Paths{".versions", "a.txt", "library.sqlite"}));
    EXPECT_EQ(readFile(into / ".versions" / "X" / "1.txt"), "v");
    EXPECT_EQ(idTag(into / "a.txt"), "ID");
    EXPECT_TRUE(fs::is_directory(from));  // the source stays, empty
    EXPECT_TRUE(fs::is_empty(from));
}

TEST(DirectoryMerge, ClashesStayInTheSourceAndFoldersMergeLevelByLevel) {
    ScratchLibrary dir;
    const auto from = dir.folder() / "old", into = dir.folder() / "new";
    writeFile(from / "same.txt", "source");
    writeFile(into / "same.txt", "destination");
    writeFile(from / "Scripts" / "one.txt", "1");
    writeFile(from / "Scripts" / "two.txt", "source two");
    writeFile(into / "Scripts" / "two.txt", "destination two");
    writeFile(from / "fileMeetsFolder", "f");
    fs::create_directories(into / "fileMeetsFolder");
    fs::create_directories(from / "folderMeetsFile" / "inside");
    writeFile(into / "folderMeetsFile", "f");
    writeFile(from / "a" / "b" / "c" / "deep.txt", "deep");
    writeFile(from / "a" / "b" / "c" / "kept.txt", "source");
    writeFile(into / "a" / "b" / "c" / "kept.txt", "destination");

    // Only these two had a free place. Their folders exist on both sides, so the files are
    // reported singly with their relative paths. The files present on both sides and the two
    // file-against-folder pairs are not listed.
    EXPECT_EQ(sorted(DirectoryMerge::move(from, into)), (Paths{"Scripts/one.txt", "a/b/c/deep.txt"}));
    EXPECT_EQ(readFile(into / "same.txt"), "destination");
    EXPECT_EQ(readFile(from / "same.txt"), "source");
    EXPECT_EQ(readFile(into / "Scripts" / "one.txt"), "1");
    EXPECT_EQ(readFile(from / "Scripts" / "two.txt"), "source two");
    EXPECT_EQ(readFile(into / "Scripts" / "two.txt"), "destination two");
    EXPECT_EQ(readFile(from / "fileMeetsFolder"), "f");
    EXPECT_TRUE(fs::is_directory(from / "folderMeetsFile" / "inside"));
    EXPECT_EQ(readFile(into / "a" / "b" / "c" / "deep.txt"), "deep");
    EXPECT_EQ(readFile(from / "a" / "b" / "c" / "kept.txt"), "source");
}

TEST(DirectoryMerge, AnUnlistableSourceFails) {
    ScratchLibrary dir;
    writeFile(dir.folder() / "old", "a file, not a folder");
    const auto e = fileErrorOf([&] { DirectoryMerge::move(dir.folder() / "old", dir.folder() / "new"); });
    EXPECT_EQ(e.operation(), FileError::Operation::list);
    // The destination is made before the source is listed, so it remains after the failure. A
    // missing source, tested above, stops earlier and leaves none.
    EXPECT_TRUE(fs::is_directory(dir.folder() / "new"));
}

}  // namespace
}  // namespace quillaro
