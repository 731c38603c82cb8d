/*
 * Checks the SQLite index of saved versions and the file names that carry a version's time and
 * label. Version texts lie under ".versions" in one folder per script; listing a script adds rows
 * for files that have none yet, and rows already there are used as they are. Results are read back
 * through LibraryDatabase and, in places, with sqlite3 on the same database, which shows what was
 * really stored. The VersionFilename and word count tests at the end need no disk.
 */
#include "quillaro/library/VersionIndex.h"

#include <gtest/gtest.h>

#include "VersionTestSupport.h"
#include "quillaro/library/Database.h"

namespace quillaro {
namespace {

using testing::sqlite3;
using testing::writeFile;

constexpr const char* script = "6BA7B810-9DAD-11D1-80B4-00C04FD430C8";
// Gets rows but no files in these tests. It is there to show that work on one script leaves
// another alone.
constexpr const char* other = "0E984725-C51C-4BF4-9960-E1C80E27ABA0";

// Takes the same millisecond count that starts a version's file name, so names and expected dates
// can be compared at sight.
Date millis(std::int64_t ms) { return Date(std::chrono::milliseconds(ms)); }

// GoogleTest builds a new fixture for each test. Members are initialised in the order they are
// declared, so folder has to stay first: the other two are built from it.
struct VersionIndex : ::testing::Test {
    std::filesystem::path folder = testing::freshFolder();
    LibraryDatabase index{folder / LibraryDatabase::filename, folder / ".versions"};
    std::filesystem::path scriptFolder = folder / ".versions" / script;
};

TEST_F(VersionIndex, FreshFileGetsTheSchemaOnFirstUse) {
    // The first calls are reads, so the schema has to be in place without any write before them.
    EXPECT_EQ(index.current(script), std::nullopt);
    EXPECT_TRUE(index.versions(script).empty());
    // WAL mode is recorded in the database file itself, which is why a separate connection sees
    // it.
    EXPECT_EQ(sqlite3(index.url, "PRAGMA journal_mode;"), "wal");
    // The filter drops SQLite's own entries, such as the automatic indexes behind the primary
    // keys.
    EXPECT_EQ(sqlite3(index.url,
                      "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name;"),
              "table|meta\ntable|script_state\ntable|versions\nindex|versions_by_script");
    // The statement is compared as text, so even different spacing in the schema fails here.
    EXPECT_EQ(sqlite3(index.url, "SELECT sql FROM sqlite_master WHERE name = 'versions';"),
              "CREATE TABLE versions (\n"
              "  script_id TEXT NOT NULL,\n"
              "  file      TEXT NOT NULL,\n"
              "  label     TEXT NOT NULL,\n"
              "  saved_at  REAL NOT NULL,\n"
              "  words     INTEGER NOT NULL,\n"
              "  PRIMARY KEY (script_id, file)\n"
              ")");
    EXPECT_EQ(sqlite3(index.url, "SELECT sql FROM sqlite_master WHERE name = 'versions_by_script';"),
              "CREATE INDEX versions_by_script ON versions (script_id, saved_at DESC)");
    EXPECT_EQ(sqlite3(index.url, "SELECT sql FROM sqlite_master WHERE name = 'script_state';"),
              "CREATE TABLE script_state (\n  script_id    TEXT PRIMARY KEY,\n  current_file TEXT\n)");
    // Running the schema again on a full file changes nothing.
    index.add({"1.txt", millis(1), "x", 1}, script);
    Database(index.url).execute(LibraryDatabase::schema);
    EXPECT_EQ(sqlite3(index.url, "SELECT count(*) FROM versions;"), "1");
}

TEST_F(VersionIndex, FilesWithoutRowsAreIndexedWhenListed) {
    // The part before the first "__" is the time and the rest is the label, so
    // "1600000000000__a__b.txt" is labelled "a__b". A name without "__" gets the label "Saved".
    writeFile(scriptFolder / "1700000000123.txt", "  one two\n\tthree  ");
    writeFile(scriptFolder / "1700000000000__Intro cut.txt", "Intro");
    writeFile(scriptFolder / "1600000000000__a__b.txt", "");
    // The time comes from the name, so a file with unreadable text is still listed, with 0 words.
    writeFile(scriptFolder / "1650000000000.txt", "\xff\xfe not UTF-8");
    const auto versions = index.versions(script);
    ASSERT_EQ(versions.size(), 4u);
    // Newest first. The database stores seconds, so 1700000000123 ms becomes 1700000000.123 there.
    EXPECT_EQ(versions[0], (ScriptVersion{"1700000000123.txt", millis(1700000000123), "Saved", 3}));
    EXPECT_EQ(versions[1], (ScriptVersion{"1700000000000__Intro cut.txt", millis(1700000000000), "Intro cut", 1}));
    EXPECT_EQ(versions[2], (ScriptVersion{"1650000000000.txt", millis(1650000000000), "Saved", 0}));
    EXPECT_EQ(versions[3], (ScriptVersion{"1600000000000__a__b.txt", millis(1600000000000), "a__b", 0}));
    // The rows are in the file, with the fraction of the second kept.
    EXPECT_EQ(sqlite3(index.url, "SELECT label, printf('%.3f', saved_at), words FROM versions "
                                 "WHERE file = '1700000000123.txt';"),
              "Saved|1700000000.123|3");
    // A listed row is not read again: its label stays what the index says.
    index.rename("1700000000123.txt", script, "Kept");
    EXPECT_EQ(index.versions(script)[0].label, "Kept");
}

TEST_F(VersionIndex, NamesThatDoNotDateAVersionAreNeverIndexed) {
    // Some of these parse as numbers in the C library, such as "inf", "nan" and "-1700000000000",
    // and "1e400" overflows a double. So a successful parse isn't enough: the time also has to be
    // finite, above zero and below a limit that 253402300800000 already breaks. Spaces around the
    // number, an empty label after "__" and an upper-case extension rule a name out as well.
    for (const char* name : {"notes.txt", "abc__x.txt", "5__.txt", "readme.md", "1700000000000.TXT",
                             " 1700000000000.txt", "inf.txt", "nan.txt", "-inf.txt", "infinity__x.txt",
                             "nan__label.txt", "1e400.txt", "99999999999999999999.txt", "0.txt",
                             "-1700000000000.txt", "253402300800000.txt", "1700000000000 .txt", ".txt"}) {
        writeFile(scriptFolder / name, "text");
    }
    EXPECT_TRUE(index.versions(script).empty());
    EXPECT_EQ(index.latestDate(script), std::nullopt);
    EXPECT_EQ(sqlite3(index.url, "SELECT count(*) FROM versions;"), "0");
    // Number forms of the C library that are still sane times are read.
    writeFile(scriptFolder / "1.7e12.txt", "a");
    // 1.7e12 equals 1700000000000, so a parser that took digits only would lose this file.
    ASSERT_EQ(index.versions(script).size(), 1u);
    EXPECT_EQ(index.versions(script)[0].date, millis(1700000000000));
}

TEST_F(VersionIndex, EqualTimesListTheLaterFileNameFirst) {
    // "b.txt" and "a.txt" share the time 5000, so the file name decides, in descending order.
    // "c.txt" is older and comes last whatever its name. Without a rule for ties SQLite would be
    // free to return them in either order.
    index.add({"b.txt", millis(5000), "b", 1}, script);
    index.add({"a.txt", millis(5000), "a", 1}, script);
    index.add({"c.txt", millis(4000), "c", 1}, script);
    std::vector<std::string> ids;
    for (const auto& v : index.versions(script)) ids.push_back(v.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"b.txt", "a.txt", "c.txt"}));
}

TEST_F(VersionIndex, LatestDateAndCurrentFile) {
    EXPECT_EQ(index.latestDate(script), std::nullopt);
    index.add({"1.txt", millis(1000), "", 0}, script);
    index.add({"3.txt", millis(3500), "", 0}, script);
    // The newest row of all belongs to the other script, so a query that forgot the script id
    // would give 9000 and not 3500.
    index.add({"x.txt", millis(9000), "", 0}, other);
    EXPECT_EQ(index.latestDate(script), millis(3500));

    index.setCurrent("3.txt", script);
    EXPECT_EQ(index.current(script), "3.txt");
    index.setCurrent(std::nullopt, script);
    EXPECT_EQ(index.current(script), std::nullopt);
    // The column may hold NULL, yet clearing the current file takes the whole row away.
    EXPECT_EQ(sqlite3(index.url, "SELECT count(*) FROM script_state;"), "0");
}

TEST_F(VersionIndex, ChangesTouchOnlyTheirScript) {
    // Both scripts use the same file name, which the key of script_id and file allows. A statement
    // that matched on the file alone would change both rows.
    index.add({"1.txt", millis(1000), "one", 1}, script);
    index.add({"1.txt", millis(1000), "other", 1}, other);
    index.setCurrent("1.txt", script);
    index.setCurrent("1.txt", other);

    index.rename("missing.txt", script, "x");  // no row: nothing happens, nothing thrown
    index.rename("1.txt", script, "renamed");
    EXPECT_EQ(index.versions(script)[0].label, "renamed");
    EXPECT_EQ(index.versions(other)[0].label, "other");

    // The current file goes together with the rows, so the script isn't left with a current
    // version that is no longer listed. No version files exist in this test, so the listing below
    // can't index them again.
    index.removeAll(script);
    EXPECT_TRUE(index.versions(script).empty());
    EXPECT_EQ(index.current(script), std::nullopt);
    EXPECT_EQ(index.versions(other).size(), 1u);
    EXPECT_EQ(index.current(other), "1.txt");

    index.remove("1.txt", other);
    EXPECT_TRUE(index.versions(other).empty());
}

TEST(VersionFilename, MakesOlderFormNames) {
    // The limit is 60 characters as a reader sees them. In the last case, 59 y and two accented
    // letters, each an e with a combining mark, are cut to 59 + 1 = 60: the mark stays with its e,
    // which makes 61 code points.
    const std::string long70(70, 'x');
    // A pair of underscores becomes "-", so "a___b" gives "a-_b" with the third one left over.
    // Slashes, colons and line breaks are dropped without a space in their place, and white space
    // at the ends is trimmed. A label with nothing left becomes "Manual save".
    const struct {
        std::string label, expected;
    } cases[] = {
        {"a__b/c:d", "a-bcd"},
        {"a___b", "a-_b"},
        {"   ", "Manual save"},
        {"\t line\nbreak\r\n ", "linebreak"},
        {"\u00A0Intro\u2028 cut\u3000", "Intro cut"},
        {long70, std::string(60, 'x')},
        {std::string(59, 'y') + "e\u0301e\u0301", std::string(59, 'y') + "e\u0301"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionFilename::make(std::int64_t{1700000000000}, c.label),
                  "1700000000000__" + c.expected + ".txt")
            << c.label;
    }
    EXPECT_EQ(VersionFilename::make(millis(1700000000999), "x"), "1700000000999__x.txt");
}

TEST(VersionFilename, ParsesOlderFormNamesAndTimes) {
    EXPECT_EQ(VersionFilename::parse("1700000000000__a__b.txt"),
              (VersionFilename::Parsed{millis(1700000000000), "a__b"}));
    // Fractions of a millisecond in a name are kept: .5 gives 500 microseconds.
    EXPECT_EQ(VersionFilename::parse("1700000000000.5__x.txt")->date,
              millis(1700000000000) + std::chrono::microseconds(500));
    // Stricter than the listing: "1700000000000.txt" is indexed there as "Saved", but parse wants
    // both a time and a label.
    for (const char* bad : {"1700000000000__x.md", "1700000000000.txt", "__x.txt", " 1__x.txt", "abc__x.txt",
                            "5__.txt", "nan__x.txt", "inf__x.txt", "1e999__x.txt", "-5__x.txt"}) {
        EXPECT_EQ(VersionFilename::parse(bad), std::nullopt) << bad;
    }
    // Times are whole milliseconds, cut toward zero, never rounded up.
    EXPECT_EQ(VersionFilename::millis(millis(1700000000123) + std::chrono::microseconds(999)), 1700000000123);
    // A default Date is the zero point of the scale.
    EXPECT_EQ(VersionFilename::millis(Date()), 0);
}

TEST(VersionWords, CountsRunsOfNonWhitespace) {
    // Unicode spaces and separators split words just as ASCII ones do, so the third case counts 4.
    // Punctuation standing alone is a run of its own: "don't", the dash and "stop" make 3.
    const struct {
        const char* text;
        std::int64_t words;
    } cases[] = {
        {"", 0},
        {"  one two\n\tthree  ", 3},
        {"one\u00A0two\u3000three\u2029four", 4},
        {"don't — stop", 3},
        {"e\u0301 \u0301 x", 2},  // a mark after a space belongs to the space
        {"\r\n\r\n", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(versionWordCount(c.text), c.words) << c.text;
}

}  // namespace
}  // namespace quillaro
