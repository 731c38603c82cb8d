/*
 * Exercises the calls that alter a library on disk: create, write, rename, move and duplicate. An
 * item's id is its path below the root, so it goes stale when the file is renamed or moved; the
 * calls hand back a new item, and the next step has to use that one. Results are checked twice, in
 * the returned item and on disk through readFile, idTag and inode. Behind most cases stands one
 * rule: a taken name leads to a number or an error, and the file already there keeps its content.
 */
#include "quillaro/library/ScriptLibrary.h"

#include <cerrno>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ScriptLibraryTestSupport.h"
#include "quillaro/library/ScriptIdentity.h"

namespace quillaro {
namespace {

using namespace disktest;
using Kind = ScriptItem::Kind;

// The inode number tells a replaced file from one rewritten in place: putting a new file at the
// path brings another number, writing into the old file keeps it.
ino_t inode(const fs::path& p) {
    struct stat st{};
    ::lstat(p.c_str(), &st);
    return st.st_ino;
}

TEST(ScriptLibraryChanges, CreatingNamesItemsUniquelyAndNeverOverwrites) {
    ScratchLibrary dir;
    const auto library = dir.library();
    writeFile(dir.root() / "Untitled.txt", "kept");
    // Clashes are found without regard to case: "untitled" meets "Untitled.txt" and gets a 2,
    // although Linux would let both names stand side by side.
    const auto untitled = library.createScript("untitled", std::nullopt);
    EXPECT_EQ(untitled, ScriptItem("untitled 2.txt", "untitled 2", Kind::script));
    EXPECT_EQ(readFile(dir.root() / "untitled 2.txt"), "");
    EXPECT_FALSE(idTag(dir.root() / "untitled 2.txt"));  // no identity until asked for
    EXPECT_EQ(readFile(dir.root() / "Untitled.txt"), "kept");
    // Nothing left once cleaned: the fallback name, made unique like any other.
    EXPECT_EQ(library.createScript(" ./: ", std::nullopt).id, "Untitled 3.txt");

    const auto talks = library.createFolder("Talks", std::nullopt);
    EXPECT_EQ(talks, ScriptItem("Talks", "Talks", Kind::folder, std::vector<ScriptItem>{}));
    // Scripts and folders share one set of names, compared without ".txt". The folder "Talks"
    // pushes this script to "Talks 2.txt", and that script in turn pushes the folder below from
    // "talks 2" to "talks 2 2".
    EXPECT_EQ(library.createScript("Talks", std::nullopt).id, "Talks 2.txt");
    EXPECT_EQ(library.createFolder("talks 2", std::nullopt).id, "talks 2 2");  // numbers are appended, never bumped
    // A name can't act as a path: the leading space, the dots and the slash are dropped, so the
    // script lands inside "Talks" and not beside it.
    EXPECT_EQ(library.createScript(" ../Intro", "Talks").id, "Talks/Intro.txt");
    EXPECT_EQ(library.createFolder("New Folder", "Talks").id, "Talks/New Folder");

    // The parent folder has to exist already. It isn't made on the way, which the last check of
    // this test confirms.
    EXPECT_TRUE(fileErrorOf([&] { library.createScript("x", "Missing"); }).noSuchFile());
    EXPECT_TRUE(fileErrorOf([&] { library.createFolder("x", "Missing/Deeper"); }).noSuchFile());
    EXPECT_FALSE(fs::exists(dir.root() / "Missing"));
}

TEST(ScriptLibraryChanges, WritingKeepsEveryTagAndGivesNoneToAnUntaggedScript) {
    ScratchLibrary dir;
    const auto library = dir.library();
    const auto item = library.createScript("Intro", std::nullopt);
    const auto file = library.url(item.id);
    const auto identity = ScriptIdentity::identifier(file);
    ASSERT_TRUE(setfattr(file, "user.com.brennovar.cueline.phoneScript", "6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
    const auto before = inode(file);

    // Because a save puts a new file in place of the old one, tags don't survive by themselves:
    // they have to be copied over, the identity as well as tags that mean nothing to
    // ScriptIdentity.
    library.write("New text ✓", item);
    EXPECT_NE(inode(file), before);  // replaced, not rewritten in place
    EXPECT_EQ(library.read(item), "New text ✓");
    EXPECT_EQ(idTag(file), identity);
    EXPECT_EQ(getfattr(file, "user.com.brennovar.cueline.phoneScript"), "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");

    const auto plain = library.createScript("Plain", std::nullopt);
    library.write("text", plain);
    EXPECT_FALSE(idTag(library.url(plain.id)));

    // Text that isn't UTF-8 is refused and the old text stays.
    EXPECT_EQ(fileErrorOf([&] { library.write("\xC3\x28", item); }).errorNumber(), EILSEQ);
    EXPECT_EQ(library.read(item), "New text ✓");
}

TEST(ScriptLibraryChanges, RenamingKeepsCaseChangesAndNeverOverwrites) {
    ScratchLibrary dir;
    const auto library = dir.library();
    const auto notes = library.createScript("Notes", std::nullopt);
    const auto identity = ScriptIdentity::identifier(library.url(notes.id));

    // Renaming to the present name must leave the file alone. If the script were counted as a
    // clash with itself, it would come back as "Notes 2".
    const auto inode0 = inode(dir.root() / "Notes.txt");
    EXPECT_EQ(library.rename(notes, "Notes"), notes);
    EXPECT_EQ(inode(dir.root() / "Notes.txt"), inode0);

    // A change of case only is no clash with the script's own old name, so "notes" gets no number
    // even though names are compared without case.
    const auto lower = library.rename(notes, "notes");
    EXPECT_EQ(lower, ScriptItem("notes.txt", "notes", Kind::script));
    EXPECT_FALSE(fs::exists(dir.root() / "Notes.txt"));
    EXPECT_EQ(idTag(dir.root() / "notes.txt"), identity);

    writeFile(dir.root() / "Ideas.txt", "other");
    EXPECT_EQ(library.rename(lower, "Ideas").id, "Ideas 2.txt");
    EXPECT_EQ(readFile(dir.root() / "Ideas.txt"), "other");

    // Linux tells "Plan.txt" from "plan.txt": renaming one onto the other fails as "exists".
    writeFile(dir.root() / "Plan.txt", "upper");
    writeFile(dir.root() / "plan.txt", "lower");
    // The new name differs from the item's own only in case, so it isn't numbered as a clash. The
    // different file already at "plan.txt" stops the rename instead, and both texts stay.
    const auto e = fileErrorOf([&] { library.rename(ScriptItem("Plan.txt", "Plan", Kind::script), "plan"); });
    EXPECT_TRUE(e.alreadyExists());
    EXPECT_EQ(readFile(dir.root() / "Plan.txt"), "upper");
    EXPECT_EQ(readFile(dir.root() / "plan.txt"), "lower");
}

TEST(ScriptLibraryChanges, RenamedFoldersKeepTheirChildrenAsTheyWere) {
    ScratchLibrary dir;
    writeFile(dir.root() / "Talks" / "Intro.txt", "");
    const auto library = dir.library();
    const auto talks = library.tree().front();
    const auto renamed = library.rename(talks, "Speeches");
    EXPECT_EQ(renamed.id, "Speeches");
    EXPECT_EQ(renamed.children, talks.children);
    // The children keep the ids they had under the old folder name, so "Talks/Intro.txt" no longer
    // leads to a file. Take a new tree before using them.
    EXPECT_EQ(renamed.children->front().id, "Talks/Intro.txt");
    EXPECT_EQ(readFile(dir.root() / "Speeches" / "Intro.txt"), "");
}

TEST(ScriptLibraryChanges, MovingRefusesItsOwnSubtreeAndNumbersClashes) {
    ScratchLibrary dir;
    const auto library = dir.library();
    writeFile(dir.root() / "A" / "B" / "x.txt", "");
    // "AB" starts with the same letter as "A" on purpose: a test for "inside A" that compared bare
    // string prefixes would refuse the move into it further down.
    fs::create_directories(dir.root() / "AB");
    writeFile(dir.root() / "Intro.txt", "top");
    writeFile(dir.root() / "AB" / "Intro.txt", "inner");
    const ScriptItem a("A", "A", Kind::folder);

    // A folder moved into itself or into its own subtree comes back unchanged and without an
    // error. Carrying out such a move would cut the folder off from the tree.
    EXPECT_EQ(library.move(a, "A"), a);
    EXPECT_EQ(library.move(a, "A/B"), a);
    EXPECT_EQ(library.move(a, std::nullopt), a);  // already there
    EXPECT_TRUE(fs::exists(dir.root() / "A" / "B" / "x.txt"));

    const ScriptItem intro("Intro.txt", "Intro", Kind::script);
    const auto identity = ScriptIdentity::identifier(library.url(intro.id));
    const auto moved = library.move(intro, "AB");
    EXPECT_EQ(moved, ScriptItem("AB/Intro 2.txt", "Intro 2", Kind::script));
    EXPECT_EQ(readFile(dir.root() / "AB" / "Intro 2.txt"), "top");
    EXPECT_EQ(readFile(dir.root() / "AB" / "Intro.txt"), "inner");
    EXPECT_EQ(idTag(dir.root() / "AB" / "Intro 2.txt"), identity);

    EXPECT_EQ(library.move(a, "AB").id, "AB/A");  // AB is beside A, not inside it
    EXPECT_TRUE(fs::exists(dir.root() / "AB" / "A" / "B" / "x.txt"));
    // The script in moved still exists at "AB/Intro 2.txt", so noSuchFile can only come from the
    // missing target folder.
    EXPECT_TRUE(fileErrorOf([&] { library.move(moved, "Gone"); }).noSuchFile());
}

TEST(ScriptLibraryChanges, DuplicatesAreNewScriptsWithTheTextOnly) {
    ScratchLibrary dir;
    const auto library = dir.library();
    const auto intro = library.createScript("Intro", std::nullopt);
    library.write("Text", intro);
    // Tags the original first; otherwise finding no tag on the copy would prove nothing.
    ScriptIdentity::identifier(library.url(intro.id));

    const auto copy = library.duplicate(intro);
    EXPECT_EQ(copy, ScriptItem("Intro copy.txt", "Intro copy", Kind::script));
    EXPECT_EQ(library.read(copy), "Text");
    EXPECT_FALSE(idTag(library.url(copy.id)));  // never shares the original's identity
    // The name is built from the original again, so "Intro copy" is found taken and the number
    // goes after it.
    EXPECT_EQ(library.duplicate(intro).name, "Intro copy 2");

    library.createFolder("Talks", std::nullopt);
    // Only scripts can be duplicated. A folder is turned down with ENOTSUP.
    const auto e = fileErrorOf([&] { library.duplicate(ScriptItem("Talks", "Talks", Kind::folder)); });
    EXPECT_EQ(e.errorNumber(), ENOTSUP);
    // The whole message is compared, curly apostrophe included, so a change of wording has to be
    // made here too.
    EXPECT_EQ(std::string(e.what()), "The requested operation couldn’t be completed because the feature is not supported.");
}

}  // namespace
}  // namespace quillaro
