// The sidebar's view rules: row looks, outline rows, the row menu and the shared view state.

#include <gtest/gtest.h>

#include "quillaro/librarybrowser/LibraryRowLook.h"
#include "quillaro/librarybrowser/OutlineRows.h"
#include "quillaro/librarybrowser/RowMenuEntries.h"
#include "quillaro/librarybrowser/SidebarState.h"

namespace quillaro {
namespace {

using Kind = ScriptItem::Kind;
using namespace LibraryRowLook;

// Builds a script from its id alone: the name is what follows the last slash, without .txt. In
// "Talks/Keynote/Q&A.txt" the last slash is at 13, so the name is "Q&A"; without a slash it starts
// at 0.
ScriptItem script(const std::string& id) {
    const auto slash = id.rfind('/');
    auto name = id.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.ends_with(".txt")) name.resize(name.size() - 4);
    return {id, name, Kind::script};
}

// The children may be a list, an empty list or no list at all; the tests use the last two to check
// that both are treated as an empty folder.
ScriptItem folder(const std::string& id, std::optional<std::vector<ScriptItem>> children) {
    const auto slash = id.rfind('/');
    return {id, id.substr(slash == std::string::npos ? 0 : slash + 1), Kind::folder, std::move(children)};
}

// Talks/ (Intro, Keynote/ (Opening, Q&A), Archive/ (empty)), Notes, Empty/ (no list)
std::vector<ScriptItem> library() {
    return {
        folder("Talks", std::vector{script("Talks/Intro.txt"),
                                    folder("Talks/Keynote", std::vector{script("Talks/Keynote/Opening.txt"),
                                                                        script("Talks/Keynote/Q&A.txt")}),
                                    folder("Talks/Archive", std::vector<ScriptItem>{})}),
        script("Notes.txt"),
        folder("Empty", std::nullopt),
    };
}

// Puts each row in one string, depth and then id, so that an outline compares as a list:
// "1Talks/Intro.txt" is a script one level in. The placeholder is tested first because its item is
// null.
std::vector<std::string> describe(const std::vector<OutlineRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        out.push_back(std::to_string(row.depth) + (row.isPlaceholder() ? std::string("(empty)") : row.item->id));
    }
    return out;
}

TEST(LibraryRowLook, TheFillIsTheFirstStateThatApplies) {
    struct Case {
        bool drop, selected, hover;
        Fill fill;
    };
    // The drop mark beats the selection, and the selection beats the pointer: with all three set
    // the fill is dropTarget, and with only the drop mark off it is selected.
    for (const auto& c : {Case{true, true, true, Fill::dropTarget}, Case{true, false, false, Fill::dropTarget},
                          Case{false, true, true, Fill::selected}, Case{false, false, true, Fill::hover},
                          Case{false, false, false, Fill::clear}}) {
        EXPECT_EQ(fill(c.drop, c.selected, c.hover), c.fill) << c.drop << c.selected << c.hover;
    }
    EXPECT_DOUBLE_EQ(fillOpacity(Fill::dropTarget), 0.18);
    EXPECT_DOUBLE_EQ(fillOpacity(Fill::selected), 0.14);
}

TEST(LibraryRowLook, NamesStartWhereTheIndentsPutThem) {
    const auto f = folder("A", std::nullopt);
    const auto s = script("A.txt");
    // Each inner pair holds a folder's start and a script's. Folder names move 16 per level: 52,
    // 68, and 52 + 3 * 16 = 100. Scripts start 32 before folders at depths 1 and 3, but only 22
    // before them at depth 0.
    const std::pair<int, std::pair<int, int>> cases[] = {{0, {52, 30}}, {1, {68, 36}}, {3, {100, 68}}};
    for (const auto& [depth, starts] : cases) {
        EXPECT_EQ(nameStart(f, depth), starts.first) << depth;
        EXPECT_EQ(nameStart(s, depth), starts.second) << depth;
    }
    EXPECT_EQ(disclosureStart(2), 36);
}

TEST(LibraryRowLook, TheTrailingAreaShowsTheFirstCaseThatApplies) {
    // A copy, since the library it is taken from is gone after this line.
    const auto talks = library()[0];
    const auto emptyFolder = folder("E", std::vector<ScriptItem>{});
    const auto noList = folder("N", std::nullopt);
    const auto s = script("S.txt");
    LibraryRowFields plain, takes, unsaved, both, renaming;
    takes.takeCount = 2;
    unsaved.hasUnsavedChanges = true;
    both.takeCount = 1;
    both.hasUnsavedChanges = true;
    renaming.isRenaming = true;
    renaming.takeCount = 3;

    EXPECT_EQ(trailing(talks, plain, false), Trailing(ChildCount{3}));  // direct children only
    EXPECT_EQ(trailing(emptyFolder, plain, false), Trailing(NoMarks{}));
    EXPECT_EQ(trailing(noList, plain, false), Trailing(NoMarks{}));
    // The pointer beats the child count here and the script's marks below, while a rename beats
    // the pointer.
    EXPECT_EQ(trailing(talks, plain, true), Trailing(ActionsMenu{}));
    EXPECT_EQ(trailing(s, plain, false), Trailing(NoMarks{}));
    EXPECT_EQ(trailing(s, takes, false), Trailing(ScriptMarks{true, false}));
    EXPECT_EQ(trailing(s, unsaved, false), Trailing(ScriptMarks{false, true}));
    EXPECT_EQ(trailing(s, both, false), Trailing(ScriptMarks{true, true}));
    EXPECT_EQ(trailing(s, both, true), Trailing(ActionsMenu{}));
    EXPECT_EQ(trailing(s, renaming, true), Trailing(NoMarks{}));  // even under the pointer
}

TEST(LibraryRowLook, HelpTexts) {
    const auto s = script("Keynote.txt");
    // The second argument adds the sentence on changes, the third the one on recordings: 0 leaves
    // it out, 1 takes the singular, 12 the plural.
    EXPECT_EQ(help(s, false, 0), "Script \u2014 Keynote. Double-click to rename.");
    EXPECT_EQ(help(s, false, 1), "Script \u2014 Keynote. 1 recording. Double-click to rename.");
    EXPECT_EQ(help(s, true, 12),
              "Script \u2014 Keynote. Changes since the last saved version. 12 recordings. Double-click to rename.");
    // The flag for changes is true here, yet a folder's text does not mention them.
    EXPECT_EQ(help(folder("Talks", std::nullopt), true, 0),
              "Folder \u2014 Talks. Drag scripts here to file them. Double-click to rename.");
    EXPECT_EQ(disclosureLabel(folder("Talks", std::nullopt), true), "Collapse Talks");
    EXPECT_EQ(disclosureLabel(folder("Talks", std::nullopt), false), "Expand Talks");
    EXPECT_EQ(actionsLabel(s), "More actions for Keynote");
}

TEST(OutlineRows, TheVisibleRowsEnterOnlyExpandedFolders) {
    // Kept in a variable because the rows point into the tree while describe reads them.
    const auto tree = library();
    struct Case {
        SidebarState::IDs expanded;
        std::vector<std::string> rows;
    };
    // An expanded id counts only if its row is reached: Talks/Keynote adds nothing while Talks is
    // closed, and "gone" names no item. Empty has no list and Talks/Archive an empty one, and both
    // yield a placeholder one level below.
    const Case cases[] = {
        {{}, {"0Talks", "0Notes.txt", "0Empty"}},
        {{"Talks/Keynote"}, {"0Talks", "0Notes.txt", "0Empty"}},  // inside a collapsed folder
        {{"Talks", "Empty", "gone"},
         {"0Talks", "1Talks/Intro.txt", "1Talks/Keynote", "1Talks/Archive", "0Notes.txt", "0Empty", "1(empty)"}},
        {{"Talks", "Talks/Keynote", "Talks/Archive"},
         {"0Talks", "1Talks/Intro.txt", "1Talks/Keynote", "2Talks/Keynote/Opening.txt", "2Talks/Keynote/Q&A.txt",
          "1Talks/Archive", "2(empty)", "0Notes.txt", "0Empty"}},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(OutlineRows::visible(tree, c.expanded)), c.rows);
    EXPECT_TRUE(OutlineRows::visible({}, {"Talks"}).empty());
}

// The pitch is 32 + 1 = 33, so row 1 starts at 33 and row 2 at 66. The end of three rows is
// outside: 98 / 33 is 2 with 32 left over, which is past the 32 pixels of row 2.
TEST(OutlineRows, RowsAreThirtyTwoTallWithOneBetween) {
    EXPECT_EQ(OutlineRows::height(0), 0);
    EXPECT_EQ(OutlineRows::height(1), 32);
    EXPECT_EQ(OutlineRows::height(3), 98);
    EXPECT_EQ(OutlineRows::rowAt(0, 3), 0u);
    EXPECT_EQ(OutlineRows::rowAt(31, 3), 0u);
    EXPECT_EQ(OutlineRows::rowAt(32, 3), std::nullopt);  // the spacing
    EXPECT_EQ(OutlineRows::rowAt(33, 3), 1u);
    EXPECT_EQ(OutlineRows::rowAt(98, 3), std::nullopt);
    EXPECT_EQ(OutlineRows::rowAt(-1, 3), std::nullopt);
    EXPECT_EQ(OutlineRows::top(2), 66);
}

TEST(OutlineRows, FieldsComeFromTheStoreAndTheSidebar) {
    const auto tree = library();
    const std::optional<std::string> selection = "Talks/Intro.txt", renaming = "Talks/Intro.txt", drop = "Talks";
    const std::set<std::string> unversioned{"Talks/Intro.txt"};
    const std::map<std::string, std::vector<Recording>> recordings{
        {"Talks/Intro.txt", {Recording{"/v/a.mov", {}}, Recording{"/v/b.mov", {}}}}, {"Talks", {Recording{"/v/c.mov", {}}}}};
    const SidebarState::IDs expanded{"Talks"};
    const OutlineInputs in{selection, unversioned, recordings, expanded, renaming, drop};

    const auto intro = OutlineRows::fields((*tree[0].children)[0], 1, in);
    // The values are depth, expanded, selected, drop target, unsaved changes, takes and renaming,
    // in that order. Intro is selected, unversioned and being renamed, and has two recordings.
    EXPECT_EQ(intro, (LibraryRowFields{1, false, true, false, true, 2, true}));
    const auto talks = OutlineRows::fields(tree[0], 0, in);
    EXPECT_EQ(talks, (LibraryRowFields{0, true, false, true, false, 0, false}));  // a folder counts no takes
    // Notes appears in none of the inputs, so its fields are the defaults.
    EXPECT_EQ(OutlineRows::fields(tree[1], 0, in), LibraryRowFields{});
}

TEST(RowMenuEntries, EntriesFollowKindPlaceAndRecordings) {
    // Writes a menu as titles, with "-" for a divider and " (off)" after a disabled entry, so that
    // one comparison checks order, dividers and enabled states.
    const auto titles = [](const std::vector<RowMenuEntry>& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(e.isDivider() ? "-" : e.title + (e.enabled ? "" : " (off)"));
        return out;
    };
    using V = std::vector<std::string>;
    // "Intro.txt" has no parent, which turns Move to Top Level off; without recordings a single
    // divider follows Duplicate.
    EXPECT_EQ(titles(RowMenuEntries::of(script("Intro.txt"), 0)),
              (V{"New Script Here", "New Folder Here", "-", "Rename", "Duplicate", "-", "Move to Top Level (off)", "-",
                 "Delete"}));
    EXPECT_EQ(titles(RowMenuEntries::of(script("Talks/Intro.txt"), 1)),
              (V{"New Script Here", "New Folder Here", "-", "Rename", "Duplicate", "-",
                 "Show Recording in File Manager", "-", "Move to Top Level", "-", "Delete"}));
    // From two recordings on, two entries take the place of the single one, and the count goes
    // into the second title.
    EXPECT_EQ(titles(RowMenuEntries::of(script("Intro.txt"), 4)),
              (V{"New Script Here", "New Folder Here", "-", "Rename", "Duplicate", "-",
                 "Show Latest Recording in File Manager", "Show All 4 Recordings in File Manager", "-",
                 "Move to Top Level (off)", "-", "Delete"}));
    // A folder never offers a copy or recordings, whatever the count says.
    EXPECT_EQ(titles(RowMenuEntries::of(folder("Talks/Keynote", std::nullopt), 3)),
              (V{"New Script Here", "New Folder Here", "-", "Rename", "-", "Move to Top Level", "-", "Delete"}));
    const auto entries = RowMenuEntries::of(script("Intro.txt"), 0);
    EXPECT_TRUE(entries.back().destructive);
    EXPECT_EQ(entries.back().command, RowMenuEntry::Command::deleteItem);
}

// A folder answers with itself, a script with its parent, and a script at the top level with
// nothing.
TEST(RowMenuEntries, TheFolderHere) {
    EXPECT_EQ(RowMenuEntries::folderHere(folder("Talks/Keynote", std::nullopt)), "Talks/Keynote");
    EXPECT_EQ(RowMenuEntries::folderHere(script("Talks/Keynote/Opening.txt")), "Talks/Keynote");
    EXPECT_EQ(RowMenuEntries::folderHere(script("Intro.txt")), std::nullopt);
}

// Three changes are counted: A set, B in its place, B cleared. The late exit of A emits nothing
// because B is the target by then. The second half checks that one drop clears both the folder's
// mark and the header's.
TEST(SidebarState, TheDropMarkSurvivesALateExit) {
    SidebarState state;
    int changes = 0;
    QObject::connect(&state, &SidebarState::dropTargetChanged, [&] { ++changes; });
    state.dragEntered("A");
    state.dragEntered("B");
    state.dragExited("A");  // A's exit arrives after B's entry
    EXPECT_EQ(state.dropTarget(), "B");
    state.dragExited("B");
    EXPECT_EQ(state.dropTarget(), std::nullopt);
    EXPECT_EQ(changes, 3);
    state.dragEntered("C");
    state.setRootTargeted(true);
    state.dropped();
    EXPECT_EQ(state.dropTarget(), std::nullopt);
    EXPECT_FALSE(state.rootTargeted());
}

// Expanding two folders at once sends one signal, and expanding A again sends none. Unlike expand,
// toggle can also close: A leaves the set with the first call and returns with the second.
TEST(SidebarState, ToggleTwiceRestoresAndExpandOnlyAdds) {
    SidebarState state;
    int changes = 0;
    QObject::connect(&state, &SidebarState::expandedChanged, [&] { ++changes; });
    state.expand({"A", "B"});
    state.expand({"A"});  // nothing new
    EXPECT_EQ(changes, 1);
    state.toggle("A");
    EXPECT_EQ(state.expanded(), (SidebarState::IDs{"B"}));
    state.toggle("A");
    EXPECT_EQ(state.expanded(), (SidebarState::IDs{"A", "B"}));
}

TEST(SidebarRules, SearchOpensTheFoldersLeadingToMatches) {
    const auto tree = library();
    using V = std::vector<std::string>;
    // The folders come parent before child: Q&A.txt lies in Talks/Keynote, so both levels are
    // listed, while Archive and Empty drop out. Case plays no part, as "KEYNOTE" shows below.
    EXPECT_EQ(SidebarRules::foldersForSearch(tree, "q&a"), (V{"Talks", "Talks/Keynote"}));
    EXPECT_EQ(SidebarRules::foldersForSearch(tree, "  \t"),
              (V{"Talks", "Talks/Keynote", "Talks/Archive", "Empty"}));  // only spaces: every folder
    EXPECT_EQ(SidebarRules::foldersForSearch(tree, "KEYNOTE"), (V{"Talks", "Talks/Keynote"}));
    EXPECT_EQ(SidebarRules::foldersForSearch(tree, "zzz"), V{});
}

TEST(SidebarRules, TheSelectionRevealsItsFolders) {
    const auto tree = library();
    using V = std::vector<std::string>;
    // The folders come outermost first and without the selected item itself; an item at the top
    // level has none.
    EXPECT_EQ(SidebarRules::foldersToReveal("Talks/Keynote/Opening.txt", tree), (V{"Talks", "Talks/Keynote"}));
    EXPECT_EQ(SidebarRules::foldersToReveal("Notes.txt", tree), V{});
    EXPECT_EQ(SidebarRules::foldersToReveal(std::nullopt, tree), V{});
}

// The id ends at the first CR or LF. In the second case that is the CR at index 9, so no CR stays
// in the id.
TEST(SidebarRules, ADropCarriesItsFirstLine) {
    EXPECT_EQ(SidebarRules::droppedID("Talks/Intro.txt\nNotes.txt"), "Talks/Intro.txt");
    EXPECT_EQ(SidebarRules::droppedID("Notes.txt\r\nTalks"), "Notes.txt");
    EXPECT_EQ(SidebarRules::droppedID("Notes.txt"), "Notes.txt");
    EXPECT_EQ(SidebarRules::droppedID(""), "");
}

}  // namespace
}  // namespace quillaro
