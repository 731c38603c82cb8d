/*
 * Exercises the history kept for a script: text files named by millisecond in a folder per
 * identity, rows in a SQLite index, and a marker for the current version. The fixture drives the
 * store with a hand-moved clock, so ids can be predicted exactly. Tests save through the store,
 * then compare its answers with the files and with rows read by the sqlite3 shell. Some damage the
 * files or index directly between calls to see how the store copes. The last few check text
 * appending, reason labels, the store's location and word counting.
 */
#include "quillaro/library/VersionStore.h"

#include <gtest/gtest.h>

#include "VersionTestSupport.h"
#include "quillaro/library/Database.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/library/VersionIndex.h"
#include "quillaro/library/VersionReason.h"

namespace quillaro {
namespace {

using testing::sqlite3;

// Milliseconds since the epoch; a first snapshot at this time is named 1700000000000.txt.
constexpr std::int64_t start = 1700000000000;

struct VersionHistory : ::testing::Test {
    std::filesystem::path storage = testing::freshFolder();
    // Shared with the store, so advancing it here changes the time the next snapshot sees. It must
    // be declared before the store, which takes it during construction.
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(Date(std::chrono::milliseconds(start)));
    VersionStore store{storage / ".versions", clock};
    std::filesystem::path script = storage / "Scripts" / "Intro.txt";
    std::filesystem::path db = storage / "library.sqlite";

    void SetUp() override { testing::writeFile(script, "text on disk"); }
    std::filesystem::path folder() { return store.root / ScriptIdentity::identifier(script); }
    // Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. A
    // missing version is recorded as a failure and the test goes on with an empty one.
    ScriptVersion snap(const std::string& text, const std::string& label = "Manual save") {
        auto version = store.snapshot(text, script, label);
        EXPECT_TRUE(version);
        return version.value_or(ScriptVersion{});
    }
    std::vector<std::string> ids() {
        std::vector<std::string> result;
        for (const auto& v : store.versions(script)) result.push_back(v.id);
        return result;
    }
};

TEST_F(VersionHistory, BlankTextIsNotSaved) {
    // U+2029, the paragraph separator, counts as blank too. Neither the folder nor the database
    // may be created for such a text.
    EXPECT_EQ(store.snapshot(" \n\t\u2029 ", script, "x"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(store.root));
    EXPECT_FALSE(std::filesystem::exists(db));
}

TEST_F(VersionHistory, SnapshotIsListedFirstAndCurrent) {
    const auto first = snap("one two", "");
    EXPECT_EQ(first, (ScriptVersion{"1700000000000.txt", Date(std::chrono::milliseconds(start)), "", 2}));
    EXPECT_EQ(testing::readFile(folder() / first.id), "one two");
    clock->advanceSeconds(5);
    const auto second = snap(" one two three \n");
    // Five seconds add 5000 to the millisecond name.
    EXPECT_EQ(second.id, "1700000005000.txt");
    EXPECT_EQ(second.words, 3);
    EXPECT_EQ(store.versions(script), (std::vector<ScriptVersion>{second, first}));
    EXPECT_EQ(store.currentIdentifier(script), second.id);
    EXPECT_EQ(store.currentVersion(script), second);
    EXPECT_EQ(store.latestVersionDate(script), second.date);
    EXPECT_EQ(store.read(first, script), "one two");
    // The comparison covers the exact text, outer whitespace included, although the word count
    // ignores it.
    EXPECT_FALSE(store.differsFromLatest(" one two three \n", script));
    EXPECT_TRUE(store.differsFromLatest(" one two three!\n", script));
    EXPECT_EQ(sqlite3(db, "SELECT file, label, words FROM versions ORDER BY file;"),
              "1700000000000.txt||2\n1700000005000.txt|Manual save|3");
}

TEST_F(VersionHistory, NamesAreAlwaysLaterThanTheNewest) {
    const auto a = snap("same");
    const auto b = snap("same");  // same millisecond, same text: still a new version
    EXPECT_EQ(a.id, "1700000000000.txt");
    EXPECT_EQ(b.id, "1700000000001.txt");
    // The clock alone would now give 1699996400000. The name is the newest one plus a millisecond
    // instead, which keeps the listing in saving order.
    clock->advanceSeconds(-3600);
    EXPECT_EQ(snap("after the clock went back").id, "1700000000002.txt");
    EXPECT_EQ(ids(), (std::vector<std::string>{"1700000000002.txt", "1700000000001.txt", "1700000000000.txt"}));
}

TEST_F(VersionHistory, ATakenNameIsNeverReplaced) {
    // The name this millisecond gives is taken by a file the index dates much earlier, as when
    // another process saved it a moment ago with its own clock behind.
    const auto id = ScriptIdentity::identifier(script);
    testing::writeFile(folder() / "1700000000000.txt", "theirs");
    // The row is dated 1000 seconds, or 1000000 ms, so the index sees nothing newer than the clock
    // and 1700000000000 is the first name tried. Only the file on disk shows it is taken, and the
    // next millisecond is used.
    LibraryDatabase{db, store.root}.add({"1700000000000.txt", Date(std::chrono::seconds(1000)), "Theirs", 1}, id);
    const auto mine = snap("mine");
    EXPECT_EQ(mine.id, "1700000000001.txt");
    EXPECT_EQ(testing::readFile(folder() / "1700000000000.txt"), "theirs");
    EXPECT_EQ(testing::readFile(folder() / mine.id), "mine");
    EXPECT_EQ(store.versions(script).size(), 2u);
    // No scratch file is left behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder())) ++entries;
    EXPECT_EQ(entries, 2u);
}

TEST_F(VersionHistory, RenamingTrimsAndIgnoresBlankLabels) {
    const auto v = snap("text", "Draft");
    // A blank label leaves the version as it was and returns it unchanged.
    EXPECT_EQ(store.rename(v, " \n ", script), v);
    EXPECT_EQ(store.versions(script)[0].label, "Draft");
    auto expected = v;
    expected.label = "Final cut";
    EXPECT_EQ(store.rename(v, "  Final cut\n", script), expected);
    EXPECT_EQ(store.versions(script)[0], expected);
}

TEST_F(VersionHistory, DeletingKeepsTheMarkerHonest) {
    const auto older = snap("older");
    clock->advanceSeconds(1);
    const auto newer = snap("newer");
    // Deleting a version other than the current one must not move the marker; deleting the current
    // one clears it.
    store.deleteVersion(older, script);
    EXPECT_EQ(store.currentIdentifier(script), newer.id);
    EXPECT_FALSE(std::filesystem::exists(folder() / older.id));
    store.deleteVersion(newer, script);
    EXPECT_EQ(store.currentIdentifier(script), std::nullopt);
    EXPECT_TRUE(store.versions(script).empty());

    // A version whose file is already gone still leaves the index.
    const auto gone = snap("gone");
    std::filesystem::remove(folder() / gone.id);
    // Listing keeps a row whose file has vanished, so the deletion below has something to remove.
    EXPECT_EQ(store.versions(script).size(), 1u);
    store.deleteVersion(gone, script);
    EXPECT_TRUE(store.versions(script).empty());
}

TEST_F(VersionHistory, ConfirmingKeepsTheMarkerOnlyForTheSameText) {
    const auto v = snap("exact text");
    store.confirmCurrent("exact text", script);
    EXPECT_EQ(store.currentIdentifier(script), v.id);
    // One trailing space is enough to make the text differ, and that clears the marker.
    store.confirmCurrent("exact text ", script);
    EXPECT_EQ(store.currentIdentifier(script), std::nullopt);

    store.markCurrent(v, script);
    EXPECT_EQ(store.currentIdentifier(script), v.id);
    std::filesystem::remove(folder() / v.id);
    // With the file gone there is no text to compare, so even the right words cannot keep the
    // marker.
    store.confirmCurrent("exact text", script);
    EXPECT_EQ(store.currentIdentifier(script), std::nullopt);
}

TEST_F(VersionHistory, QueriesWithoutHistoryAnswerNothing) {
    EXPECT_TRUE(store.versions(script).empty());
    // With no latest version to compare against, the answer is false rather than true.
    EXPECT_FALSE(store.differsFromLatest("anything", script));
    EXPECT_EQ(store.latestVersionDate(script), std::nullopt);
    EXPECT_EQ(store.currentIdentifier(script), std::nullopt);
    EXPECT_EQ(store.currentVersion(script), std::nullopt);
    // A marker naming a version without a row gives no current version.
    const auto v = snap("text");
    LibraryDatabase{db, store.root}.remove(v.id, ScriptIdentity::identifier(script));
    // The file goes along with the row, since a listing indexes files that have no row and could
    // bring the version back.
    std::filesystem::remove(folder() / v.id);
    EXPECT_EQ(store.currentIdentifier(script), v.id);
    EXPECT_EQ(store.currentVersion(script), std::nullopt);
}

TEST_F(VersionHistory, AnUnusableIndexGivesEmptyAnswersAndFailingWrites) {
    snap("text");
    std::filesystem::remove(db);
    std::filesystem::create_directories(db);  // a folder where the index should be
    EXPECT_TRUE(store.versions(script).empty());
    EXPECT_EQ(store.latestVersionDate(script), std::nullopt);
    EXPECT_EQ(store.currentIdentifier(script), std::nullopt);
    // False although the text differs from the saved one: an unreadable index counts as no
    // history.
    EXPECT_FALSE(store.differsFromLatest("other", script));
    // Must return quietly here; only the snapshot below reports the failure by throwing.
    store.confirmCurrent("other", script);
    EXPECT_THROW(store.snapshot("more", script, "x"), Database::Failure);
}

TEST_F(VersionHistory, DiscardingRemovesFolderAndRows) {
    const auto v = snap("text");
    store.discardHistory(script);
    EXPECT_FALSE(std::filesystem::exists(folder()));
    EXPECT_EQ(sqlite3(db, "SELECT count(*) FROM versions;"), "0");
    EXPECT_EQ(sqlite3(db, "SELECT count(*) FROM script_state;"), "0");
    // Without a folder the rows still go.
    LibraryDatabase index{db, store.root};
    // Puts a row back while the folder is already gone, so discarding cannot depend on finding the
    // folder.
    index.add(v, ScriptIdentity::identifier(script));
    store.discardHistory(script);
    EXPECT_EQ(sqlite3(db, "SELECT count(*) FROM versions;"), "0");
}

TEST_F(VersionHistory, HistoryFollowsTheScriptsIdentity) {
    const auto v = snap("text");
    const auto moved = storage / "Scripts" / "Talks" / "Renamed.txt";
    std::filesystem::create_directories(moved.parent_path());
    // The identity travels with the file, so a rename and a change of folder leave the history
    // attached. A path that never had versions gets none.
    std::filesystem::rename(script, moved);
    EXPECT_EQ(store.versions(moved), (std::vector<ScriptVersion>{v}));
    EXPECT_TRUE(store.versions(storage / "Scripts" / "Other.txt").empty());
}

TEST_F(VersionHistory, VersionIdsCannotReachOutsideTheScriptsFolder) {
    snap("text");
    const auto victim = storage / "victim.txt";
    testing::writeFile(victim, "keep me");
    // The folder lies two levels below the storage, so this is "../../victim.txt".
    const auto outside = std::filesystem::relative(victim, folder()).string();
    ASSERT_EQ(outside.substr(0, 3), "../");
    // ".." names the store's root, while "." and the empty id resolve to the version folder
    // itself; deleting any of them would destroy more than one version.
    for (const auto& id : {outside, std::string(".."), std::string("."), std::string("")}) {
        const ScriptVersion crafted{id, Date(), "x", 1};
        EXPECT_EQ(store.read(crafted, script), std::nullopt) << id;
        EXPECT_NO_THROW(store.deleteVersion(crafted, script)) << id;
        store.markCurrent(crafted, script);
        // The text equals the victim's content, so the marker would survive if the store followed
        // the id out of the folder.
        store.confirmCurrent("keep me", script);
        EXPECT_EQ(store.currentIdentifier(script), std::nullopt) << id;
    }
    EXPECT_EQ(testing::readFile(victim), "keep me");
    EXPECT_TRUE(std::filesystem::exists(folder()));
}

// Line feeds are added only until the existing text ends in two: "A" gets two, "A\n" one, "A\n\n"
// none. Extra ones are kept, and empty text gets no leading gap.
TEST(ScriptText, AppendingStartsANewParagraph) {
    const struct {
        const char *existing, *result;
    } cases[] = {{"", "B"}, {"A", "A\n\nB"}, {"A\n", "A\n\nB"}, {"A\n\n", "A\n\nB"}, {"A\n\n\n", "A\n\n\nB"},
                 {"A\r\n", "A\r\n\nB"}};
    for (const auto& c : cases) EXPECT_EQ(ScriptText::appending("B", c.existing), c.result) << c.existing;
}

TEST(VersionReason, RawValuesAreTheLabels) {
    const struct {
        VersionReason reason;
        const char* raw;
    } cases[] = {{VersionReason::manual, "Manual save"},
                 {VersionReason::beforeReplace, "Before AI replaced it"},
                 {VersionReason::beforeAppend, "Before AI appended"},
                 {VersionReason::beforeRestore, "Before restore"}};
    // Checked in both directions, so a label stored earlier still maps back to its reason.
    // Matching is exact: a different case or a trailing space gives nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(c.reason), c.raw);
        EXPECT_EQ(fromRawValue<VersionReason>(c.raw), c.reason);
    }
    EXPECT_EQ(fromRawValue<VersionReason>("manual save"), std::nullopt);
    EXPECT_EQ(fromRawValue<VersionReason>("Manual save "), std::nullopt);
}

TEST(VersionStore, LivesBesideTheLibraryAndCountsWords) {
    // The trailing slash must not count as a further path level; the store is a sibling of the
    // Scripts folder, not a child.
    EXPECT_EQ(VersionStore::alongside(ScriptLibrary(std::filesystem::path("/data/Quillaro/Scripts/"))).root,
              std::filesystem::path("/data/Quillaro/.versions"));
    // Words are split at whitespace, so the comma stays with "one" and runs of blanks add nothing.
    EXPECT_EQ(VersionStore::words("  one, two\n\tthree  "), 3);
}

}  // namespace
}  // namespace quillaro
