/*
 * Runs a library store against a real folder of scripts and checks what creating, renaming,
 * moving, deleting and undoing do to the selection, the files and the reported failure. A test
 * writes its starting files, opens the store with one script selected, calls an operation and
 * compares the store's answers with the disk. Text typed into the store can still be waiting,
 * unwritten, when an operation starts, and several tests leave it so on purpose. Items are named
 * by id, their path relative to the library's root.
 */
#include "DiskTools.h"
#include "StoreTestSupport.h"
#include "quillaro/core/LibraryTree.h"

namespace quillaro::testing {
namespace {

using TreeTest = StoreFixture;

// Looks the item up in the store's present tree and returns a copy of it. A missing id throws, so
// a mistyped one ends the test with the id in the message instead of dereferencing an empty
// result.
ScriptItem itemOf(const LibraryStore& store, const std::string& id) {
    const auto item = LibraryTree::find(id, store.items());
    if (!item) throw std::runtime_error("no item " + id);
    return *item;
}

// Where each operation leaves the selection, and that a waiting edit of the open script is
// written before the tree changes.
TEST_F(TreeTest, EachOperationLeavesTheSelectionWhereUsersExpectIt) {
    // `selected` is opened and edited before `operation` runs, and `selection` is the id expected
    // afterwards. Since an id is a path, renaming or moving the open script changes its id and the
    // selection has to follow.
    struct Case {
        std::string name;
        std::string selected;
        std::function<void(LibraryStore&)> operation;
        std::optional<std::string> selection;
    };
    // Two rows look alike but differ: renaming the open script's folder selects the folder,
    // "Keynotes", while moving that folder leaves the selection at the old id, "Talks/Intro.txt".
    const std::vector<Case> cases = {
        {"new script at the top", "Talks/Intro.txt", [](auto& s) { s.newScript(std::nullopt); }, "Untitled.txt"},
        {"new script in a folder", "Notes.txt", [](auto& s) { s.newScript("Talks"); }, "Talks/Untitled.txt"},
        {"new folder", "Notes.txt", [](auto& s) { s.newFolder(std::nullopt); }, "New Folder"},
        {"duplicate", "Notes.txt", [](auto& s) { s.duplicate(itemOf(s, "Notes.txt")); }, "Notes copy.txt"},
        {"duplicate a folder does nothing", "Notes.txt", [](auto& s) { s.duplicate(itemOf(s, "Talks")); }, "Notes.txt"},
        {"rename the open script", "Notes.txt", [](auto& s) { s.rename(itemOf(s, "Notes.txt"), "Memo"); }, "Memo.txt"},
        {"rename another", "Notes.txt", [](auto& s) { s.rename(itemOf(s, "Talks/Intro.txt"), "Start"); }, "Notes.txt"},
        {"rename the folder of the open script", "Talks/Intro.txt",
         [](auto& s) { s.rename(itemOf(s, "Talks"), "Keynotes"); }, "Keynotes"},
        {"move the open script", "Notes.txt", [](auto& s) { s.move(std::string("Notes.txt"), "Talks"); }, "Talks/Notes.txt"},
        {"move the folder of the open script", "Talks/Intro.txt",
         [](auto& s) { s.move(std::string("Talks"), "Archive"); }, "Talks/Intro.txt"},
        {"drop a folder onto itself", "Notes.txt", [](auto& s) { s.move(std::string("Talks"), "Talks"); }, "Notes.txt"},
        {"drop the top level's script on the top level", "Notes.txt",
         [](auto& s) { s.move(std::string("Notes.txt"), std::nullopt); }, "Notes.txt"},
        {"delete the open script", "Notes.txt", [](auto& s) { s.deleteItem(itemOf(s, "Notes.txt")); }, "Talks/Intro.txt"},
        {"delete the folder of the open script", "Talks/Intro.txt",
         [](auto& s) { s.deleteItem(itemOf(s, "Talks")); }, "Notes.txt"},
        {"delete another", "Notes.txt", [](auto& s) { s.deleteItem(itemOf(s, "Talks/Intro.txt")); }, "Notes.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an emptied library, so that names such as "Untitled.txt" are free
        // again and one row's files can't change the next row's result.
        clearLibrary();
        writeScript("Notes.txt", "notes");
        writeScript("Talks/Intro.txt", "intro");
        fs::create_directories(root() / "Archive");
        auto& store = openAt(c.selected);
        store.edit("edited " + c.selected);

        c.operation(store);

        EXPECT_EQ(store.selection(), c.selection);
        EXPECT_EQ(store.failure(), std::nullopt);
        // Writes any edit still waiting, after which the store's text and the selected script's
        // file must agree. A selected folder, or an id that finds no item, has no script text to
        // compare.
        store.save();
        const auto where = store.selectedItem();
        if (where && !where->isFolder()) {
            EXPECT_EQ(store.text(), fileText(file(where->id)));
        }
    }
}

TEST_F(TreeTest, DroppingAFolderIntoItselfWritesNothingNotEvenTheWaitingEdit) {
    writeScript("Talks/Inner/Intro.txt", "intro");
    auto& store = openAt("Talks/Inner/Intro.txt");
    store.edit("edited");
    // Talks can't go inside its own subfolder. The refusal has to come before the edit is written,
    // so the file still holds "intro" and the edit stays pending.
    store.move(std::string("Talks"), "Talks/Inner");
    EXPECT_EQ(fileText(file("Talks/Inner/Intro.txt")), "intro");
    EXPECT_TRUE(store.hasPendingEdit("Talks/Inner/Intro.txt"));
}

TEST_F(TreeTest, WritesTheWaitingEditToItsScriptBeforeCreatingAnother) {
    writeScript("Notes.txt", "notes");
    auto& store = openAt("Notes.txt");
    store.edit("edited notes");
    // The new script takes over both the selection and the text, so the edit must reach Notes.txt
    // first or it would have no place left in the store.
    store.newScript(std::nullopt);
    EXPECT_EQ(fileText(file("Notes.txt")), "edited notes");
    EXPECT_EQ(fileText(file("Untitled.txt")), "");
    EXPECT_EQ(store.text(), "");
}

TEST_F(TreeTest, DeletingTheLastScriptLeavesNothingSelected) {
    writeScript("Notes.txt", "notes");
    auto& store = openAt("Notes.txt");
    store.deleteItem(itemOf(store, "Notes.txt"));
    EXPECT_EQ(store.selection(), std::nullopt);
    EXPECT_TRUE(store.items().empty());
}

// Deleted items go to the real Trash, where gio sees them; only the last deletion comes back.
TEST_F(TreeTest, UndoRestoresOnlyTheLastDeletionOnce) {
    writeScript("A.txt", "a");
    writeScript("B.txt", "b");
    writeScript("C.txt", "c");
    auto& store = openAt("C.txt");
    store.deleteItem(itemOf(store, "A.txt"));
    // This deletion replaces the record of the first one, so from here A.txt is out of reach of
    // undo.
    store.deleteItem(itemOf(store, "B.txt"));
    ASSERT_TRUE(store.lastDeletion());
    const auto trashed = *store.lastDeletion()->trashedAt;
    EXPECT_EQ(trashed.parent_path(), Trash::home().filesFolder());
    EXPECT_TRUE(test::gioTrashListHolds(file("B.txt").string())) << test::gioTrashList();

    store.undoDelete();
    EXPECT_EQ(store.selection(), "B.txt");
    EXPECT_EQ(fileText(file("B.txt")), "b");
    EXPECT_FALSE(fs::exists(file("A.txt")));
    EXPECT_EQ(store.lastDeletion(), std::nullopt);

    // The first undo emptied lastDeletion, so this call has nothing to restore and must leave the
    // files and the selection as they are.
    store.undoDelete();
    EXPECT_FALSE(fs::exists(file("A.txt")));
    EXPECT_EQ(store.selection(), "B.txt");
}

TEST_F(TreeTest, ARestoredItemWhoseNameIsTakenComesBackUnderAFreeOne) {
    writeScript("Notes.txt", "old notes");
    writeScript("Other.txt", "other");
    auto& store = openAt("Other.txt");
    store.deleteItem(itemOf(store, "Notes.txt"));
    // The old name is taken directly on disk, and the reload tells the store. Undo must then
    // choose "Notes 2.txt" rather than overwrite "new notes".
    writeScript("Notes.txt", "new notes");
    store.reloadFromDisk();

    store.undoDelete();
    EXPECT_EQ(store.selection(), "Notes 2.txt");
    EXPECT_EQ(store.text(), "old notes");
    EXPECT_EQ(fileText(file("Notes.txt")), "new notes");
}

TEST_F(TreeTest, AFailedOperationSaysWhyAndTheNextSuccessClearsIt) {
    writeScript("Notes.txt", "notes");
    auto& store = openAt("Notes.txt");
    {
        // Locks the root for this block, so that a new entry can't be created in it. newScript
        // records the error in failure() and keeps the selection, whereas rename throws it to its
        // caller.
        Immutable locked(root());
        store.newScript(std::nullopt);
        ASSERT_TRUE(store.failure());
        EXPECT_EQ(store.selection(), "Notes.txt");
        EXPECT_THROW(store.rename(itemOf(store, "Notes.txt"), "Memo"), FileError);
    }
    // The lock ended with the block, so this operation succeeds and clears the failure left by
    // newScript.
    store.newFolder(std::nullopt);
    EXPECT_EQ(store.failure(), std::nullopt);
    EXPECT_EQ(store.selection(), "New Folder");
}

}  // namespace
}  // namespace quillaro::testing
