#include "quillaro/library/ScriptLibrary.h"

#include <gtest/gtest.h>

#include "ScriptLibraryTestSupport.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {
namespace {

using namespace disktest;
using Kind = ScriptItem::Kind;

TEST(ScriptLibraryTrash, DeletedItemsGoToTheTrashAndComeBack) {
    ScratchLibrary dir;
    const auto library = dir.library();
    writeFile(dir.root() / "Talks" / "Intro.txt", "Hello");
    const ScriptItem intro("Talks/Intro.txt", "Intro", Kind::script);
    const auto identity = ScriptIdentity::identifier(library.url(intro.id));

    const auto deletion = library.deleteItem(intro);
    EXPECT_EQ(deletion.item, intro);
    ASSERT_TRUE(deletion.trashedAt);
    EXPECT_EQ(deletion.trashedAt->parent_path(), Trash::home().filesFolder());
    EXPECT_FALSE(fs::exists(dir.root() / "Talks" / "Intro.txt"));
    EXPECT_TRUE(gioTrashLists(dir.root() / "Talks" / "Intro.txt"));

    // Meanwhile a new script took the name: the restored one gets the next number.
    writeFile(dir.root() / "Talks" / "intro.txt", "new");
    const auto restored = library.restore(deletion);
    EXPECT_EQ(restored, ScriptItem("Talks/Intro 2.txt", "Intro 2", Kind::script));
    EXPECT_EQ(library.read(restored), "Hello");
    EXPECT_EQ(idTag(library.url(restored.id)), identity);
    EXPECT_EQ(readFile(dir.root() / "Talks" / "intro.txt"), "new");
    EXPECT_FALSE(files::exists(*deletion.trashedAt));
    EXPECT_FALSE(gioTrashLists(dir.root() / "Talks" / "Intro.txt", false));
}

TEST(ScriptLibraryTrash, FoldersComeBackWithTheirChildren) {
    ScratchLibrary dir;
    const auto library = dir.library();
    // gvfsd-trash caches an item's original path under its Trash name, and other tests trash
    // folders too: a name of its own keeps this one from being listed with another's path.
    const std::string name = "Talks-" + Uuid::random().text().substr(0, 8);
    writeFile(dir.root() / name / "Inner" / "a.txt", "a");
    const auto talks = library.tree().front();
    const auto deletion = library.deleteItem(talks);
    EXPECT_TRUE(library.tree().empty());
    EXPECT_TRUE(gioTrashLists(dir.root() / name));
    const auto restored = library.restore(deletion);
    EXPECT_EQ(restored, talks);
    EXPECT_EQ(library.tree(), std::vector<ScriptItem>{talks});
}

TEST(ScriptLibraryTrash, WhatCannotBePutBackFails) {
    ScratchLibrary dir;
    const auto library = dir.library();
    writeFile(dir.root() / "Intro.txt", "x");
    const ScriptItem intro("Intro.txt", "Intro", Kind::script);

    const auto none = fileErrorOf([&] { library.restore(Deletion{intro, std::nullopt}); });
    EXPECT_TRUE(none.noSuchFile());
    EXPECT_EQ(std::string(none.what()), "The file couldn’t be put back because it doesn’t exist.");

    const auto deletion = library.deleteItem(intro);
    files::removeAll(*deletion.trashedAt);  // the user emptied the Trash
    EXPECT_TRUE(fileErrorOf([&] { library.restore(deletion); }).noSuchFile());
    EXPECT_FALSE(fs::exists(dir.root() / "Intro.txt"));

    // An item in a folder that is gone can't go back there.
    writeFile(dir.root() / "Talks" / "a.txt", "a");
    const auto inner = library.deleteItem(ScriptItem("Talks/a.txt", "a", Kind::script));
    fs::remove_all(dir.root() / "Talks");
    EXPECT_TRUE(fileErrorOf([&] { library.restore(inner); }).noSuchFile());
    EXPECT_TRUE(files::exists(*inner.trashedAt));  // still in the Trash

    EXPECT_TRUE(fileErrorOf([&] { library.deleteItem(ScriptItem("gone.txt", "gone", Kind::script)); }).noSuchFile());
}

}  // namespace
}  // namespace quillaro
