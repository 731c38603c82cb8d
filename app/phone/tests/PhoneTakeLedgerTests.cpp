// The ledger on real files: what a book's file holds and reads back, a missing or broken file, an
// edit on disk after the read, the revision, a burst of saves, and the spellings of one folder.

#include "PhoneTestSupport.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;

// One take with every optional field set, one with none.
PhoneTakeBook fullAndBareBook(const fs::path& recordings) {
    // The start time has a quarter second in it, which a double holds exactly, so the later
    // comparison for the same instant also notices a date that lost its fraction on the way
    // through the file.
    PhoneTake full = PhoneTake::make(Uuid::random(), Uuid::random(), "sound.m4a", "Talk", 100.5,
                                     json::dateFromSeconds1970(1.7e9 + 0.25), "ID-TALK", recordings, 40);
    full.soundStartTime = 100.75;
    full.phoneStartTime = 8.5;
    full.phoneStartOnMacClock = 101.0;
    full.duration = 12.5;
    full.settings = test::phoneSettings();
    full.previewFile = "Talk 2026-03-03 at 14.30.00.mov";
    full.sync = SyncDecision{0.125, SyncDecision::Source::sound, 0.8, 1.5};
    full.setSilenced({{1.0, 2.5}, {4.0, 4.5}});
    full.status = PhoneTake::Status::copied;
    PhoneTake bare = PhoneTake::make(Uuid::random(), Uuid::random(), "", std::nullopt, 0,
                                     json::dateFromSeconds1970(1.7e9), std::nullopt, std::nullopt, std::nullopt);
    PhoneTakeBook book;
    book.begin(full);
    book.begin(bare);
    return book;
}

TEST(PhoneTakeLedger, EveryFieldPresentOrAbsentReadsBackFromTheFile) {
    test::ScratchFolder folder;
    const fs::path recordings = folder / "Recordings";
    const PhoneTakeBook book = fullAndBareBook(recordings);
    // The ledger is a temporary that ends with this statement, and its end waits for the save to
    // reach the disk. That is why the file can be looked for on the next line without a flush.
    PhoneTakeLedger(std::make_shared<ManualClock>()).save(book, recordings);

    ASSERT_TRUE(fs::exists(recordings / ".Quillaro iPhone takes" / "takes.json")) << "folders made as needed";
    // A second ledger holds no book yet, so what it returns must have come from the file and not
    // from the memory of the one that saved.
    PhoneTakeLedger another;
    const PhoneTakeBook read = another.book(recordings);
    EXPECT_EQ(read, book);
    ASSERT_EQ(read.takes().size(), 2u);
    EXPECT_EQ(read.takes()[0].recordedAt, book.takes()[0].recordedAt) << "the same instant";
    EXPECT_EQ(read.takes()[0].silenced().size(), 2u);
    EXPECT_FALSE(read.takes()[1].recordings);
    // No pretty printing, keys as the book writes them.
    const auto text = *files::read(PhoneTakeLedger::fileOf(recordings));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(json::parse(text), book.toJson());
}

TEST(PhoneTakeLedger, AMissingOrBrokenFileReadsEmptyAndIsReadOnce) {
    test::ScratchFolder folder;
    const auto clock = std::make_shared<ManualClock>(json::dateFromSeconds1970(1'781'690'400));  // 2026-06-17 10:00 UTC
    PhoneTakeLedger ledger(clock);
    const fs::path missing = folder / "Missing", broken = folder / "Broken";
    files::createDirectories(PhoneTakeLedger::fileOf(broken).parent_path());
    // The JSON breaks off with two objects and an array still open, so no parser can accept it. It
    // stands for a file cut short in the middle of a write.
    const std::string garbage = "{\"takes\": [ {\"take\": 12";
    files::writeAtomically(PhoneTakeLedger::fileOf(broken), garbage);

    // These first reads settle what the ledger holds for both folders: an empty book each. The
    // checks further down rely on that having happened before the files change.
    EXPECT_TRUE(ledger.book(missing).takes().empty());
    EXPECT_FALSE(fs::exists(missing)) << "reading creates nothing";
    EXPECT_TRUE(ledger.book(broken).takes().empty());

    // Edits by another program after the read are not seen: the book held stays the truth.
    const PhoneTakeBook elsewhere = fullAndBareBook(missing);
    // A different ledger does the writing, so the one under test hears nothing of it. Both files
    // now hold two valid takes, and a ledger that read again would return them instead of an empty
    // book.
    PhoneTakeLedger(clock).write(elsewhere, missing);
    files::writeAtomically(PhoneTakeLedger::fileOf(broken), json::dump(elsewhere.toJson()));
    EXPECT_TRUE(ledger.book(missing).takes().empty());
    EXPECT_TRUE(ledger.book(broken).takes().empty());

    // The first save keeps the file it could not read aside; a later one has nothing to keep.
    files::writeAtomically(PhoneTakeLedger::fileOf(broken), garbage);
    PhoneTakeBook mine;
    mine.begin(test::bookedTake(Uuid::random(), Uuid::random(), broken));
    // The garbage was put back just before, so this save meets an unreadable file again. The name
    // it is kept under carries the manual clock's time, 10:00 UTC on 2026-06-17, which makes the
    // path below predictable.
    ledger.save(mine, broken);
    ledger.flush();
    const fs::path aside = PhoneTakeLedger::fileOf(broken).parent_path() / "takes.unreadable-20260617T100000Z.json";
    EXPECT_EQ(files::read(aside), garbage);
    EXPECT_EQ(PhoneTakeLedger().book(broken), mine);
    ledger.save(mine, broken);
    ledger.flush();
    EXPECT_EQ(files::listNames(aside.parent_path()).size(), 2u) << "takes.json and the one kept aside";
    // A file that was missing is no unreadable one.
    ledger.save(mine, missing);
    ledger.flush();
    // By now this folder has the valid file the other ledger wrote. The save replaces it without a
    // copy kept aside, because the earlier read found no file rather than a broken one.
    EXPECT_EQ(files::listNames(PhoneTakeLedger::fileOf(missing).parent_path()), std::vector<std::string>{"takes.json"});
}

TEST(PhoneTakeLedger, ASaveCountsOneAndAWriteNone) {
    test::ScratchFolder folder;
    PhoneTakeLedger ledger;
    std::vector<std::int64_t> revisions;
    QObject::connect(&ledger, &PhoneTakeLedger::revisionChanged, [&](std::int64_t r) { revisions.push_back(r); });
    const fs::path one = folder / "One", two = folder / "Two";
    PhoneTakeBook first, second;
    first.begin(test::bookedTake(Uuid::random(), Uuid::random(), one));
    second.begin(test::bookedTake(Uuid::random(), Uuid::random(), two));

    // A write puts the book on disk and leaves the ledger's memory and its revision alone. The two
    // saves that follow must therefore count from 0 to 1 and 2.
    ledger.write(first, one);
    EXPECT_EQ(ledger.revision(), 0);
    EXPECT_TRUE(ledger.books().empty()) << "a write holds nothing";
    ledger.save(first, one);
    ledger.save(second, two);
    EXPECT_EQ(ledger.revision(), 2);
    EXPECT_EQ(revisions, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(ledger.book(one), first);
    EXPECT_EQ(ledger.book(two), second);
    ledger.flush();
    EXPECT_EQ(PhoneTakeLedger().book(two), second) << "each folder its own file";
    EXPECT_EQ(ledger.revision(), 2) << "reading counts nothing";
}

// Saves return before the disk has the file; the ledger's end waits for it.
TEST(PhoneTakeLedger, ABurstOfSavesLeavesTheNewestBookInTheFile) {
    test::ScratchFolder folder;
    const fs::path recordings = folder / "Recordings";
    PhoneTakeBook book;
    {
        // The inner scope ends the ledger before the file is read. Each of the 40 saves carries
        // one take more than the last, so an older save landing after a newer one would show as a
        // shorter book.
        PhoneTakeLedger ledger;
        for (int i = 0; i < 40; ++i) {
            book.begin(test::bookedTake(Uuid::random(), Uuid::random(), recordings));
            ledger.save(book, recordings);
        }
    }
    EXPECT_EQ(PhoneTakeLedger().book(recordings), book);
    EXPECT_EQ(files::listNames(PhoneTakeLedger::fileOf(recordings).parent_path()), std::vector<std::string>{"takes.json"});
}

TEST(PhoneTakeLedger, EverySpellingOfAFolderIsOneBook) {
    test::ScratchFolder folder;
    const fs::path recordings = folder / "Recordings";
    files::createDirectories(recordings);
    fs::create_directory_symlink(recordings, folder / "Linked");
    PhoneTakeLedger ledger;
    // Reading through the link first makes the ledger hold an empty book for this folder. If it
    // were keyed by the path as spelled, the save below would add a second book and the link would
    // go on showing the empty one.
    ledger.book(folder / "Linked");
    PhoneTakeBook book;
    book.begin(test::bookedTake(Uuid::random(), Uuid::random(), recordings));
    ledger.save(book, recordings.string() + "/");

    for (const fs::path& spelling : {recordings, folder / "Linked", fs::path(recordings.string() + "/"),
                                     folder / "Linked" / ".." / "Recordings"}) {
        SCOPED_TRACE(spelling.string());
        EXPECT_EQ(ledger.book(spelling), book);
    }
    EXPECT_EQ(ledger.books().size(), 1u);
    EXPECT_EQ(ledger.books().begin()->first, fs::canonical(recordings));
}

}  // namespace
}  // namespace quillaro
