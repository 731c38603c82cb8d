/*
 * Checks that an item's id, a path below the library root, can't lead an operation out of that
 * root. Calls that only read answer a bad id with an empty result, while url and the calls that
 * change the disk throw LibraryIdentifierError. Files inside and outside the root are written
 * first and compared at the end, so a call that throws only after doing damage is caught too.
 */
#include "quillaro/library/ScriptLibrary.h"

#include <gtest/gtest.h>

#include "ScriptLibraryTestSupport.h"

namespace quillaro {
namespace {

using namespace disktest;
using Kind = ScriptItem::Kind;

// Ids from outside (an assistant's tool call) must never reach beyond the library root.
TEST(ScriptLibraryIdentifiers, IdsLeavingTheLibraryAreRefusedEverywhere) {
    ScratchLibrary dir;
    const auto library = dir.library();
    writeFile(dir.folder() / "secret.txt", "outside");
    writeFile(dir.root() / "Talks" / "Intro.txt", "inside");
    // The link lies inside the root but points to the folder above it. "Link/secret.txt" therefore
    // holds no ".." and still ends outside, which the text of the id alone doesn't show.
    fs::create_directory_symlink(dir.folder(), dir.root() / "Link");

    // Some of these would stay inside: "Talks//Intro.txt" and "./Talks/Intro.txt" reach the real
    // script. They are refused as well, so an item has one spelling of its id. The last id is
    // given its length, 9 + 1 + 4 = 14 bytes, because it would otherwise end at the NUL.
    for (const std::string& id : std::vector<std::string>{"../secret.txt", "/etc/passwd", "..", ".", "Talks/../../secret.txt", "Talks//Intro.txt",
                                 "./Talks/Intro.txt", "Talks/", "Talks/.", "Link/secret.txt",
                                 std::string("Intro.txt\0../x", 14)}) {
        SCOPED_TRACE(id);
        const ScriptItem script(id, "x", Kind::script);
        EXPECT_THROW(library.url(id), LibraryIdentifierError);
        EXPECT_EQ(library.read(script), "");
        EXPECT_FALSE(library.modifiedDate(script));
        EXPECT_TRUE(library.siblingNames(id).empty());
        EXPECT_THROW(library.write("overwritten", script), LibraryIdentifierError);
        EXPECT_THROW(library.rename(script, "moved"), LibraryIdentifierError);
        EXPECT_THROW(library.move(script, std::nullopt), LibraryIdentifierError);
        // Here the script is valid and the bad id is the target folder, which has to be checked as
        // well.
        EXPECT_THROW(library.move(ScriptItem("Talks/Intro.txt", "Intro", Kind::script), id), LibraryIdentifierError);
        EXPECT_THROW(library.deleteItem(script), LibraryIdentifierError);
        EXPECT_THROW(library.duplicate(script), LibraryIdentifierError);
        EXPECT_THROW(library.createScript("new", id), LibraryIdentifierError);
        EXPECT_THROW(library.createFolder("new", id), LibraryIdentifierError);
        EXPECT_THROW(library.restore(Deletion{script, dir.folder() / "secret.txt"}), LibraryIdentifierError);
    }
    EXPECT_EQ(readFile(dir.folder() / "secret.txt"), "outside");
    EXPECT_EQ(readFile(dir.root() / "Talks" / "Intro.txt"), "inside");
    EXPECT_EQ(library.siblingNames("Talks"), std::vector<std::string>{"Intro"});
}

TEST(ScriptLibraryIdentifiers, TheRootItselfIsNeverChangedAsAnItem) {
    ScratchLibrary dir;
    const auto library = dir.library();
    writeFile(dir.root() / "Intro.txt", "");
    // The empty id stands for the root. It is fine as a place to look in, but not as an item to
    // delete, rename or move.
    const ScriptItem root("", "Scripts", Kind::folder);
    EXPECT_THROW(library.deleteItem(root), LibraryIdentifierError);
    EXPECT_THROW(library.rename(root, "Elsewhere"), LibraryIdentifierError);
    EXPECT_THROW(library.move(root, "Talks"), LibraryIdentifierError);
    EXPECT_TRUE(fs::exists(dir.root() / "Intro.txt"));
    EXPECT_FALSE(fs::exists(dir.folder() / "Elsewhere"));
}

TEST(ScriptLibraryIdentifiers, RestoringTakesOnlyWhatIsInTheTrash) {
    ScratchLibrary dir;
    const auto library = dir.library();
    writeFile(dir.folder() / "secret.txt", "outside");
    // The id in this Deletion is acceptable; it is trashedAt that points outside the Trash, and it
    // is answered as if nothing were there.
    const Deletion forged{ScriptItem("stolen.txt", "stolen", Kind::script), dir.folder() / "secret.txt"};
    EXPECT_TRUE(fileErrorOf([&] { library.restore(forged); }).noSuchFile());
    EXPECT_EQ(readFile(dir.folder() / "secret.txt"), "outside");
    EXPECT_FALSE(fs::exists(dir.root() / "stolen.txt"));
}

}  // namespace
}  // namespace quillaro
