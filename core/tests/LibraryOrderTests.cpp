/*
 * Checks the order in which library items are listed and the equality of the items themselves.
 * Sorting compares kind, then name, then id, and the name comparison is also tested alone because
 * it decides when the id has to break a tie. Results are mostly compared as lists of ids, which
 * are unique within each sample.
 */
#include "quillaro/core/LibraryOrder.h"

#include <gtest/gtest.h>

namespace quillaro {
namespace {

using Kind = ScriptItem::Kind;

std::vector<std::string> ids(const std::vector<ScriptItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.id);
    return out;
}

TEST(LibraryOrder, FoldersFirstThenNamesWithoutCaseThenIds) {
    // A plain byte comparison would put "Z" before "a", so the expected a, Z shows that case is
    // ignored.
    const std::vector<ScriptItem> level{
        {"b.txt", "b", Kind::script}, {"Z", "Z", Kind::folder}, {"A.txt", "A", Kind::script}, {"a", "a", Kind::folder}};
    EXPECT_EQ(ids(LibraryOrder::sorted(level)), (std::vector<std::string>{"a", "Z", "A.txt", "b.txt"}));

    // The names are equal without case, so the ids decide, and there case does count: "N" sorts
    // before "n".
    const std::vector<ScriptItem> cases{{"notes.txt", "notes", Kind::script}, {"Notes.txt", "Notes", Kind::script}};
    EXPECT_EQ(ids(LibraryOrder::sorted(cases)), (std::vector<std::string>{"Notes.txt", "notes.txt"}));

}

// The children are given as b before a. Comparing the whole folder afterwards shows that just the
// given level was sorted.
TEST(LibraryOrder, SortingLeavesChildrenAlone) {
    const ScriptItem folder{"F", "F", Kind::folder,
                            std::vector<ScriptItem>{{"F/b.txt", "b", Kind::script}, {"F/a.txt", "a", Kind::script}}};
    const auto sorted = LibraryOrder::sorted({{"x.txt", "x", Kind::script}, folder});
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0], folder);
}

TEST(LibraryOrder, NamesCompareWithoutCaseAndUpToCanonicalEquivalence) {
    EXPECT_EQ(LibraryOrder::compareNames("Notes", "notes"), std::weak_ordering::equivalent);
    EXPECT_EQ(LibraryOrder::compareNames("\u00E9tude", "E\u0301TUDE"), std::weak_ordering::equivalent);
    // The sharp s folds to two letters, so lowercasing character by character would not be enough.
    EXPECT_EQ(LibraryOrder::compareNames("Straße", "STRASSE"), std::weak_ordering::equivalent);
    EXPECT_EQ(LibraryOrder::compareNames("a", "B"), std::weak_ordering::less);
}

// Equality covers the kind and the child list in depth, so a difference inside a nested item makes
// its folder unequal too.
TEST(ScriptItem, EqualityTellsAnAbsentChildListFromAnEmptyOne) {
    const ScriptItem bare{"T", "T", Kind::folder};
    const ScriptItem empty{"T", "T", Kind::folder, std::vector<ScriptItem>{}};
    EXPECT_FALSE(bare.children);
    EXPECT_NE(bare, empty);
    EXPECT_EQ(empty, (ScriptItem{"T", "T", Kind::folder, std::vector<ScriptItem>{}}));
    EXPECT_NE(empty, (ScriptItem{"T", "T", Kind::script, std::vector<ScriptItem>{}}));
    EXPECT_TRUE(bare.isFolder());
    const ScriptItem full{"T", "T", Kind::folder, std::vector<ScriptItem>{{"T/a.txt", "a", Kind::script}}};
    EXPECT_NE(full, empty);
    EXPECT_EQ(full, (ScriptItem{"T", "T", Kind::folder, std::vector<ScriptItem>{{"T/a.txt", "a", Kind::script}}}));
}

}  // namespace
}  // namespace quillaro
