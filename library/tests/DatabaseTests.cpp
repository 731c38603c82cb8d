/*
 * Exercises the SQLite wrapper on real files in fresh folders: opening, errors, bound values,
 * change counts, transactions and waiting for locks. Where it matters what reached the file, the
 * sqlite3 helper reads it apart from the connection under test. The lock tests use LockHolder,
 * which keeps a sqlite3 shell inside an open transaction; where the wait should succeed, a second
 * thread releases it while the main thread blocks in the wrapper.
 */
#include "quillaro/library/Database.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "VersionTestSupport.h"
#include "quillaro/platform/FileError.h"

namespace quillaro {
namespace {

using testing::freshFolder;
using testing::sqlite3;

TEST(Database, OpeningCreatesFolderAndFileInWriteAheadLogMode) {
    const auto file = freshFolder() / "a" / "b" / "library.sqlite";
    { Database db(file); }
    // The connection is closed by now. The mode still reads wal because SQLite records write-ahead
    // logging in the database file itself.
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(sqlite3(file, "PRAGMA journal_mode;"), "wal");
}

TEST(Database, FolderThatCannotBeCreatedThrowsTheFileError) {
    const auto folder = freshFolder();
    // A plain file stands where a parent folder is needed, so the folders can't be made and the
    // error is FileError rather than Database::Failure.
    testing::writeFile(folder / "plain", "not a folder");
    EXPECT_THROW(Database(folder / "plain" / "sub" / "library.sqlite"), FileError);
}

TEST(Database, FileThatCannotBeOpenedNamesItsPath) {
    const auto folder = freshFolder();
    std::filesystem::create_directories(folder / "a-folder");
    try {
        Database db(folder / "a-folder");
        FAIL() << "opened a folder as a database";
    } catch (const Database::Failure& failure) {
        EXPECT_EQ(failure, Database::Failure::cannotOpen((folder / "a-folder").string()));
        EXPECT_EQ(failure.detail(), (folder / "a-folder").string());
        EXPECT_NE(std::string(failure.what()).find((folder / "a-folder").string()), std::string::npos);
    }
}

TEST(Database, FailuresCarrySqliteMessages) {
    Database db(freshFolder() / "db.sqlite");
    try {
        db.query("SELEC 1;");
        FAIL();
    } catch (const Database::Failure& failure) {
        EXPECT_EQ(failure.kind(), Database::Failure::Kind::query);
        EXPECT_EQ(failure.detail(), "near \"SELEC\": syntax error");
        EXPECT_STREQ(failure.what(), "near \"SELEC\": syntax error");
    }
    db.execute("CREATE TABLE t (k TEXT PRIMARY KEY);");
    db.run("INSERT INTO t VALUES (?1);", {std::string("x")});
    try {
        db.run("INSERT INTO t VALUES (?1);", {std::string("x")});
        FAIL();
    } catch (const Database::Failure& failure) {
        // The repeated key breaks the primary key, which SQLite reports as a UNIQUE failure with
        // table and column.
        EXPECT_EQ(failure, Database::Failure::query("UNIQUE constraint failed: t.k"));
    }
    EXPECT_THROW(db.execute("CREATE TABLE t (k);"), Database::Failure);
    // The kind takes part in equality: the same detail under another kind is a different failure.
    EXPECT_NE(Database::Failure::query("a"), Database::Failure::cannotOpen("a"));
}

TEST(Database, ValuesBindAndReadBackByStorageClass) {
    Database db(freshFolder() / "db.sqlite");
    db.execute("CREATE TABLE t (a, b, c, d, e);");
    // The length 12 is needed because the text holds a NUL: five bytes for tëxt, as ë takes two,
    // then the NUL and six for inside. Without it the string would end after five bytes. The
    // integer is -(2^53 + 1), which a double can't hold, so a detour through floating point would
    // show.
    db.run("INSERT INTO t VALUES (?1, ?2, ?3, ?4, x'00ff');",
           {std::string("tëxt\0inside", 12), std::int64_t{-9007199254740993}, 2.5, Database::Null{}});
    const auto rows = db.query("SELECT a, b, c, d, e FROM t;");
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows[0];
    // The blob in column e reads back as Null, just like the real NULL in d.
    EXPECT_EQ(row.values, (std::vector<Database::Value>{std::string("tëxt\0inside", 12),
                                                        std::int64_t{-9007199254740993}, 2.5,
                                                        Database::Null{}, Database::Null{}}));
    // Each accessor on each storage class.
    EXPECT_EQ(row.text(0), std::string("tëxt\0inside", 12));
    // Numbers are not turned into text: the integer reads as empty and the real as no text at all.
    EXPECT_EQ(row.text(1), "");
    EXPECT_EQ(row.optionalText(2), std::nullopt);
    EXPECT_EQ(row.integer(1), -9007199254740993);
    EXPECT_EQ(row.integer(2), 0);  // a real is not truncated
    // Converted to the nearest double, so the last digit changes from 3 to 2.
    EXPECT_EQ(row.real(1), -9007199254740992.0);
    EXPECT_EQ(row.real(2), 2.5);
    EXPECT_EQ(row.real(0), 0.0);
    for (int null : {3, 4}) {
        EXPECT_EQ(row.text(null), "");
        EXPECT_EQ(row.optionalText(null), std::nullopt);
        EXPECT_EQ(row.integer(null), 0);
        EXPECT_EQ(row.real(null), 0.0);
    }
    EXPECT_EQ(db.query("SELECT 1;").at(0).integer(0), 1);
    EXPECT_EQ(db.query("SELECT 1; SELECT 2;").size(), 1u);  // only the first statement runs
}

TEST(Database, RunCountsChangedRows) {
    Database db(freshFolder() / "db.sqlite");
    db.execute("CREATE TABLE t (a); INSERT INTO t VALUES (1), (1), (2);");
    // Both rows holding 1 match, which gives 2. The next update finds no 7 and gives 0 without
    // failing.
    EXPECT_EQ(db.run("UPDATE t SET a = 3 WHERE a = ?1;", {std::int64_t{1}}), 2);
    EXPECT_EQ(db.run("UPDATE t SET a = 3 WHERE a = ?1;", {std::int64_t{7}}), 0);
}

// A type of the test's own, so catching it proves that transaction passes the block's exception on
// instead of wrapping it in a Failure.
struct BlockError : std::runtime_error {
    BlockError() : std::runtime_error("block") {}
};

TEST(Database, TransactionRollsBackAndPassesOnTheBlocksError) {
    const auto file = freshFolder() / "db.sqlite";
    Database db(file);
    db.execute("CREATE TABLE t (a); INSERT INTO t VALUES (1);");
    EXPECT_THROW(db.transaction([&] {
        db.run("INSERT INTO t VALUES (2);");
        db.run("DELETE FROM t WHERE a = 1;");
        throw BlockError();
    }),
                 BlockError);
    // Neither the insert nor the delete survives. The transaction that follows shows that the
    // connection can be used again after a rollback.
    EXPECT_EQ(sqlite3(file, "SELECT group_concat(a) FROM t;"), "1");
    db.transaction([&] { db.run("INSERT INTO t VALUES (2);"); });
    EXPECT_EQ(sqlite3(file, "SELECT group_concat(a) FROM t;"), "1,2");
}

// Another process holding the write lock of the file, until told to commit.
struct LockHolder {
    testing::Child shell;
    LockHolder(const std::filesystem::path& file, const std::string& begin)
        : shell({"sqlite3", "-batch", file.string()}) {
        shell.send(begin);
        shell.send("INSERT INTO t VALUES (99);");
        // The shell prints this only after running the statements before it, so once the line is
        // read the lock is held. release waits for its COMMIT in the same way.
        shell.send(".print locked");
        EXPECT_EQ(shell.readLine(), "locked");
    }
    void release() {
        shell.send("COMMIT;");
        shell.send(".print released");
        EXPECT_EQ(shell.readLine(), "released");
    }
};

TEST(Database, WriterWaitsForAnotherProcessUpToTheBusyTimeout) {
    const auto file = freshFolder() / "db.sqlite";
    Database db(file);
    db.execute("CREATE TABLE t (a);");
    {
        LockHolder holder(file, "BEGIN IMMEDIATE;");
        try {
            // The holder doesn't let go during this call, so the wait runs out and SQLite's own
            // message comes through.
            db.transaction([&] { db.run("INSERT INTO t VALUES (1);"); });
            FAIL() << "wrote while another process held the lock";
        } catch (const Database::Failure& failure) {
            EXPECT_EQ(failure, Database::Failure::query("database is locked"));
        }
        holder.release();
    }
    {
        LockHolder holder(file, "BEGIN IMMEDIATE;");
        // The release needs its own thread because transaction blocks this one. The 300 ms are
        // shorter than the busy timeout, so the write gets its turn.
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            holder.release();
        });
        db.transaction([&] { db.run("INSERT INTO t VALUES (1);"); });
        releaser.join();
    }
    // One 99 from each holder, then the 1 of the second attempt. The insert that timed out left
    // nothing.
    EXPECT_EQ(sqlite3(file, "SELECT group_concat(a) FROM t;"), "99,99,1");
}

// A second process opening the file while the first holds it must wait, not fail with "database
// is locked" while switching the journal mode.
TEST(Database, OpeningWaitsForAProcessThatHoldsTheFile) {
    const auto file = freshFolder() / "db.sqlite";
    sqlite3(file, "CREATE TABLE t (a);");
    // The file starts with SQLite's default rollback journal, so opening it really has to switch
    // the mode.
    ASSERT_EQ(sqlite3(file, "PRAGMA journal_mode;"), "delete");
    // In this journal mode an exclusive transaction shuts out readers as well as writers.
    LockHolder holder(file, "BEGIN EXCLUSIVE;");
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.release();
    });
    // The optional lets the constructor run inside EXPECT_NO_THROW and the connection be closed
    // before the mode is read.
    std::optional<Database> db;
    EXPECT_NO_THROW(db.emplace(file));
    releaser.join();
    db.reset();
    EXPECT_EQ(sqlite3(file, "PRAGMA journal_mode;"), "wal");
}

}  // namespace
}  // namespace quillaro
