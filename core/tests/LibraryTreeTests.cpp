/*
 * Checks the queries on the library tree: finding items, working out parents and ancestors,
 * choosing where new items go and which script opens, filtering, and moving through the visible
 * rows. Most tests share one small sample tree, and ids are slash-separated paths while names are
 * separate text. Some functions work on the id alone and others need the tree, so an id that looks
 * valid but is not in the tree is a recurring case.
 */
#include "quillaro/core/LibraryTree.h"

#include <gtest/gtest.h>

namespace quillaro {
namespace {

using Kind = ScriptItem::Kind;
using Ids = std::vector<std::string>;

ScriptItem script(const std::string& id, const std::string& name) { return {id, name, Kind::script}; }
// Without children the folder gets an empty list, not an absent one, and item equality tells these
// apart.
ScriptItem folder(const std::string& id, const std::string& name, std::vector<ScriptItem> children = {}) {
    return {id, name, Kind::folder, std::move(children)};
}

// A
//   A/B
//     A/B/c.txt
//   A/Intro.txt (name "intro notes")
// Empty
// Talks
//   Talks/Intro.txt
// top.txt
std::vector<ScriptItem> sample() {
    // The name "intro notes" differs from the file name in its id, so tests can tell whether names
    // or ids were used.
    return {folder("A", "A",
                   {folder("A/B", "B", {script("A/B/c.txt", "c")}), script("A/Intro.txt", "intro notes")}),
            folder("Empty", "Empty"), folder("Talks", "Talks", {script("Talks/Intro.txt", "Intro")}),
            script("top.txt", "top")};
}

Ids idsOf(const std::vector<ScriptItem>& items) {
    Ids out;
    for (const auto& item : items) out.push_back(item.id);
    return out;
}

TEST(LibraryTree, FindParentsAndAncestors) {
    const auto tree = sample();
    EXPECT_EQ(LibraryTree::find("A/B/c.txt", tree), script("A/B/c.txt", "c"));
    EXPECT_FALSE(LibraryTree::find("A/B/missing.txt", tree));
    EXPECT_FALSE(LibraryTree::find("", tree));

    EXPECT_EQ(LibraryTree::parentID("Talks/Intro.txt"), "Talks");
    // Parents come from the text of the id, with no tree. Repeated and trailing slashes count as
    // one separator or none: "a//b" gives "a" and "x/y/z/" gives "x/y". A leading slash does not
    // make an empty parent.
    EXPECT_EQ(LibraryTree::parentID("a//b"), "a");
    EXPECT_EQ(LibraryTree::parentID("x/y/z/"), "x/y");
    EXPECT_FALSE(LibraryTree::parentID("top.txt"));
    EXPECT_FALSE(LibraryTree::parentID("/a"));
    EXPECT_FALSE(LibraryTree::parentID(""));

    EXPECT_EQ(idsOf(LibraryTree::ancestors("A/B/c.txt", tree)), (Ids{"A", "A/B"}));
    // The id implies a folder A/B that this tree lacks. It is left out of the result instead of
    // ending the search or being made up.
    const std::vector<ScriptItem> withoutB{folder("A", "A", {script("A/B/c.txt", "c")})};
    EXPECT_EQ(idsOf(LibraryTree::ancestors("A/B/c.txt", withoutB)), Ids{"A"});
    EXPECT_TRUE(LibraryTree::ancestors("top.txt", tree).empty());
}

TEST(LibraryTree, WhereNewItemsGoAndWhatOpens) {
    const auto tree = sample();
    // A folder takes the new item itself, and a script passes it to its parent. No result stands
    // for the top level, which is also the answer for an id whose item is not in the tree,
    // although "Gone/x.txt" has a parent by its text.
    EXPECT_EQ(LibraryTree::insertionFolder("Talks/Intro.txt", tree), "Talks");
    EXPECT_EQ(LibraryTree::insertionFolder("A/B", tree), "A/B");
    EXPECT_FALSE(LibraryTree::insertionFolder("top.txt", tree));
    EXPECT_FALSE(LibraryTree::insertionFolder("Gone/x.txt", tree));
    EXPECT_FALSE(LibraryTree::insertionFolder(std::nullopt, tree));

    // The search goes depth first in list order: it enters A, then A/B, and finds c.txt before it
    // reaches A/Intro.txt.
    EXPECT_EQ(LibraryTree::firstScript(tree)->id, "A/B/c.txt");
    EXPECT_EQ(LibraryTree::scriptToOpen("Talks/Intro.txt", tree)->id, "Talks/Intro.txt");
    EXPECT_EQ(LibraryTree::scriptToOpen("Talks", tree)->id, "A/B/c.txt");  // a folder is not opened
    EXPECT_EQ(LibraryTree::scriptToOpen("gone.txt", tree)->id, "A/B/c.txt");
    EXPECT_EQ(LibraryTree::scriptToOpen(std::nullopt, tree)->id, "A/B/c.txt");
    EXPECT_FALSE(LibraryTree::firstScript({folder("E", "E")}));
    EXPECT_FALSE(LibraryTree::scriptToOpen("x", {}));
}

TEST(LibraryTree, FilteringKeepsMatchesWholeAndPrunesTheRest) {
    const auto tree = sample();
    // A query of nothing but blanks does not filter, so even the empty folder stays.
    EXPECT_EQ(LibraryTree::filtered(tree, " \t"), tree);

    // "Intro" matches the folder-less scripts and the script of A; the folder Talks stays only
    // with its match, the empty folder and B go.
    const auto intro = LibraryTree::filtered(tree, " intro ");
    // The query is trimmed and compared without case as a part of the name, so it finds "intro
    // notes" as well as "Intro". The size must be right before the items are indexed below, hence
    // the ASSERT.
    ASSERT_EQ(idsOf(intro), (Ids{"A", "Talks"}));
    EXPECT_EQ(idsOf(*intro[0].children), Ids{"A/Intro.txt"});
    EXPECT_EQ(idsOf(*intro[1].children), Ids{"Talks/Intro.txt"});

    // A matching folder keeps all its children even when none of them matches.
    const std::vector<ScriptItem> named{folder("Intro", "Intro", {script("Intro/x.txt", "x")}),
                                        folder("Other", "Other")};
    EXPECT_EQ(LibraryTree::filtered(named, "INTRO"), (std::vector<ScriptItem>{named[0]}));
    // Ids are never searched.
    EXPECT_TRUE(LibraryTree::filtered({script("intro.txt", "Plan")}, "intro").empty());
}

TEST(LibraryTree, DescendantsFoldersAndVisibleRows) {
    // The slash after the folder's id has to be part of the comparison. With a bare prefix test
    // "Talks2/a.txt" would count as lying inside "Talks", and a folder would be its own
    // descendant.
    EXPECT_TRUE(LibraryTree::isDescendant("Talks/a.txt", "Talks"));
    EXPECT_FALSE(LibraryTree::isDescendant("Talks2/a.txt", "Talks"));
    EXPECT_FALSE(LibraryTree::isDescendant("Talks", "Talks"));
    EXPECT_TRUE(LibraryTree::isDescendant("A/B/c.txt", "A"));

    const auto tree = sample();
    // Folders are listed with each parent ahead of its subfolders, empty ones included.
    EXPECT_EQ(LibraryTree::folderIDs(tree), (Ids{"A", "A/B", "Empty", "Talks"}));
    EXPECT_EQ(LibraryTree::visibleIDs(tree, {}), (Ids{"A", "Empty", "Talks", "top.txt"}));
    EXPECT_EQ(LibraryTree::visibleIDs(tree, {"A", "A/B"}),
              (Ids{"A", "A/B", "A/B/c.txt", "A/Intro.txt", "Empty", "Talks", "top.txt"}));
    // A folder expanded under a collapsed one stays hidden.
    EXPECT_EQ(LibraryTree::visibleIDs(tree, {"A/B"}), (Ids{"A", "Empty", "Talks", "top.txt"}));
}

TEST(LibraryTree, NeighboursClampToTheOutline) {
    const auto tree = sample();
    // With Talks expanded the rows are A, Empty, Talks, Talks/Intro.txt and top.txt. One step down
    // from Talks therefore enters the folder, and 100 steps from A stop at top.txt.
    const std::unordered_set<std::string> expanded{"Talks"};
    EXPECT_EQ(LibraryTree::neighbour("Talks", 1, tree, expanded), "Talks/Intro.txt");
    EXPECT_EQ(LibraryTree::neighbour("Talks", -1, tree, expanded), "Empty");
    EXPECT_EQ(LibraryTree::neighbour("top.txt", 1, tree, expanded), "top.txt");
    EXPECT_EQ(LibraryTree::neighbour("A", -1, tree, expanded), "A");
    EXPECT_EQ(LibraryTree::neighbour("A", 100, tree, expanded), "top.txt");
    EXPECT_EQ(LibraryTree::neighbour("A/B/c.txt", 1, tree, expanded), "A");  // hidden: the first row
    EXPECT_EQ(LibraryTree::neighbour(std::nullopt, 1, tree, expanded), "A");
    // An empty tree has no first row to fall back on, so there is no result.
    EXPECT_FALSE(LibraryTree::neighbour("A", 1, {}, expanded));
}

}  // namespace
}  // namespace quillaro
