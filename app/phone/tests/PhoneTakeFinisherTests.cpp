// The finisher on movies made with ffmpeg: the names of new takes, a join with the computer's
// sound in the place of the preview or under a new name, its originals filed or deleted, failed
// combining and replacing, the phone's own sound with its gaps silenced, and two calls for one
// take. Files are judged with ffprobe, silencedetect, getfattr, stat and cmp.

#include <fstream>

#include "PhoneTakeFixtures.h"
#include "PhoneTestSupport.h"
#include "quillaro/core/RecordingName.h"
#include "quillaro/core/TimeZone.h"
#include "quillaro/engine/TakeCombiner.h"
#include "quillaro/library/PhoneOriginals.h"
#include "quillaro/library/PhoneTakeMark.h"
#include "quillaro/library/RecordingLink.h"
#include "quillaro/phone/PhoneTakeFinisher.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;
using test::PhoneTakeMovies;

// Runs the finisher on real movies in a scratch folder and judges it by what it leaves on disk and
// in the ledger. FinishRig::copiedTake puts a take's files in the hidden folder and books the take
// as copied, and previewOf adds a marked preview when a test wants one. begin then starts
// finishTake through keep, which writes the end of the job into a shared Outcome, and finish waits
// for that and flushes the ledger. Only then do the tests look at the recordings folder, the
// originals, the hidden folder and the take's entry.
const Date takenAt = json::dateFromSeconds1970(1'750'000'000.25);

// The expected name comes from the same RecordingName call in the machine's own time zone, so the
// tests hold wherever they run. stem() cuts only the last extension, so dots inside a name stay.
std::string baseName(std::optional<std::string> script) {
    return fs::path(RecordingName::file(script, takenAt, TimeZone::current(), RecordingName::Kind::video)).stem().string();
}

// Everything in the folder but the hidden phone-take folder, sorted.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names = files::listNames(folder);
    std::erase(names, ".Quillaro iPhone takes");
    // A folder is listed in no fixed order. Sorting goes by byte value, so capitals come first and
    // "Talk" stands before "iPhone originals" in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Shared between the coroutine and the test that waits for it. error stays null when the task
// succeeds, and it means something only once done is true.
struct Outcome {
    bool done = false;
    std::exception_ptr error;
};

// Both parameters are taken by value, so they live in the coroutine's own frame. The caller drops
// the returned task, and references to its locals could dangle after the first suspension.
QCoro::Task<> keep(QCoro::Task<> task, std::shared_ptr<Outcome> outcome) {
    try {
        co_await std::move(task);
    } catch (...) {
        // Nobody awaits the task keep returns, so an exception that left this function would be
        // lost to the test.
        outcome->error = std::current_exception();
    }
    // Set last, on both ways out, so whoever sees done also sees the final error.
    outcome->done = true;
}

// Members are built in the order they stand: recordings needs folder, hidden needs recordings, and
// finisher needs ledger. Reordering them would use a member before it exists.
struct FinishRig {
    const PhoneTakeMovies& movies = PhoneTakeMovies::shared();
    test::ScratchFolder folder;
    fs::path recordings = folder / "Recordings";
    fs::path hidden = recordings / ".Quillaro iPhone takes";
    std::shared_ptr<PhoneTakeLedger> ledger = std::make_shared<PhoneTakeLedger>();
    bool deletes = false;
    // The finisher asks through this callback, so a test can set deletes after the rig is built.
    // The callback holds the rig's address, so a rig must stay where it was made.
    PhoneTakeFinisher finisher{ledger, [this] { return deletes; }};

    // A take whose file came from the phone, with the computer's sound when asked, booked copied.
    PhoneTake copiedTake(bool macSound, std::vector<SoundGap> gaps = {}) {
        const Uuid id = Uuid::random();
        // The sound name booked here must match the name the sound is copied under below, or the
        // finisher would look for a file that isn't there.
        PhoneTake take = PhoneTake::make(id, Uuid::random(), macSound ? id.text() + ".m4a" : "", "Talk", 100.0, takenAt,
                                         "ID-TALK", recordings, 0);
        take.soundStartTime = 100.0;
        take.phoneStartOnMacClock = 100.5;  // the picture began 0.5 s into the computer's sound
        take.duration = 4.0;
        take.setSilenced(std::move(gaps));
        files::createDirectories(hidden);
        // The movies are shared by all tests of the run, so each take gets its own copies, which a
        // test may overwrite or the finisher move away.
        fs::copy_file(movies.phone, fileOf(take));
        if (macSound) fs::copy_file(movies.sound, hidden / (id.text() + ".m4a"));
        // Starts from the book the ledger already has, so a second take in the same rig joins the
        // first instead of replacing it. The changes reach the ledger only with save.
        PhoneTakeBook book = ledger->book(recordings);
        book.begin(take);
        book.copied(id);
        ledger->save(book, recordings);
        // Read back from the ledger because the local take was never marked copied; only its entry
        // in the book was.
        return *test::entryOf(*ledger, recordings, id);
    }
    fs::path fileOf(const PhoneTake& take) const { return hidden / (take.take.text() + ".mov"); }
    fs::path hiddenFile(const PhoneTake& take, const std::string& suffix) const {
        return hidden / (take.take.text() + suffix);
    }
    // A preview recording of the take in the recordings folder.
    fs::path previewOf(const PhoneTake& take, const std::string& name) {
        const fs::path preview = recordings / name;
        fs::copy_file(movies.preview, preview);
        // finishTake is given the take and the phone's file but no preview, so this mark is what
        // ties the preview to its take, whatever the file is called.
        PhoneTakeMark::mark(preview, take.take);
        return preview;
    }
    std::shared_ptr<Outcome> begin(const PhoneTake& take) {
        auto outcome = std::make_shared<Outcome>();
        // The coroutine runs on after its task is dropped and reports through outcome, which both
        // sides own.
        keep(finisher.finishTake(take, fileOf(take)), outcome);
        return outcome;
    }
    // Finishes and gives what it failed with, none when it did not.
    std::exception_ptr finish(const PhoneTake& take) {
        const auto outcome = begin(take);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so can't stand in
        // a function that gives one back.
        EXPECT_TRUE(test::waitUntil([&] { return outcome->done; }, std::chrono::seconds(60)));
        ledger->flush();  // the hidden folder as it is once the ledger's file is written
        return outcome->error;
    }
    PhoneTake entry(const PhoneTake& take) { return *test::entryOf(*ledger, recordings, take.take); }
};

TEST(PhoneTakeFinisher, ANewTakeIsNamedUniquelyAmongEveryEntryAndReservesItsName) {
    const std::string base = baseName("Talk");
    std::string shouted = base;
    // The character is taken as unsigned char because toupper is undefined for negative values
    // other than EOF, which bytes outside ASCII can be where char is signed.
    std::transform(shouted.begin(), shouted.end(), shouted.begin(), [](unsigned char c) { return std::toupper(c); });
    struct Case {
        const char* name;
        std::vector<std::string> files, folders;
        std::string expected;
    };
    // A name counts as taken whatever the extension or case, and whether a file or a folder holds
    // it. In the last case " 2.txt" blocks " 2.mov", so the search goes on to 3.
    const std::vector<Case> cases{
        {"an empty folder", {}, {}, base + ".mov"},
        {"a take of that name", {base + ".mov"}, {}, base + " 2.mov"},
        {"a sound of that name, in other case", {shouted + ".m4a"}, {}, base + " 2.mov"},
        {"a folder of that name", {}, {base}, base + " 2.mov"},
        {"the name and the next taken", {base + ".mov", base + " 2.txt"}, {}, base + " 3.mov"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder folder;
        for (const auto& name : c.files) std::ofstream(folder / name) << "taken";
        for (const auto& name : c.folders) fs::create_directory(folder / name);
        PhoneTake take = test::bookedTake(Uuid::random(), Uuid::random(), folder.path(), "Talk");
        // baseName works from takenAt, so the take must carry the same date for the names to
        // agree.
        take.recordedAt = takenAt;
        const fs::path url = PhoneTakeFinisher::uniqueTakeURL(take, folder.path());
        EXPECT_EQ(url, folder / c.expected);
        EXPECT_TRUE(fs::is_regular_file(url)) << "reserved";
        EXPECT_EQ(fs::file_size(url), 0u);
        // A second caller, before anything is written there, gets another name.
        const fs::path next = PhoneTakeFinisher::uniqueTakeURL(take, folder.path());
        EXPECT_NE(next, url);
        EXPECT_EQ(next.parent_path(), folder.path());
    }

    test::ScratchFolder folder;
    PhoneTake slashed = test::bookedTake(Uuid::random(), Uuid::random(), folder.path(), "Q&A / Live");
    slashed.recordedAt = takenAt;
    const fs::path url = PhoneTakeFinisher::uniqueTakeURL(slashed, folder.path());
    EXPECT_EQ(url.parent_path(), folder.path()) << "a \"/\" in the title stays in the folder";
    EXPECT_EQ(url.filename(), baseName("Q&A / Live") + ".mov");
    EXPECT_EQ(entriesOf(folder.path()), std::vector<std::string>{url.filename().string()});
}

TEST(PhoneTakeFinisher, AJoinTakesThePreviewsPlaceAndScriptAndFilesTheThreeOriginals) {
    FinishRig rig;
    const PhoneTake take = rig.copiedTake(true);
    // The date in this name is not the take's, so a join found under it got its name from the
    // preview.
    const std::string name = "Talk 2026-03-03 at 14.30.00.mov";
    const fs::path preview = rig.previewOf(take, name);

    ASSERT_FALSE(rig.finish(take));
    EXPECT_EQ(test::streamsOf(preview), (std::vector<std::string>{"video h264", "audio aac"}));
    // The preview has the same codecs but lasts 3 s, so the length of 4 s is what tells the join
    // from the preview it replaced.
    EXPECT_NEAR(test::durationOf(preview), PhoneTakeMovies::phoneSeconds, 0.1);
    const PhoneTake after = rig.entry(take);
    EXPECT_EQ(after.status, PhoneTake::Status::received);
    ASSERT_TRUE(after.sync);
    // The computer's click, 1.5 s into its sound, is heard where the lead puts it.
    const auto silences = test::silencesOf(preview);
    ASSERT_FALSE(silences.empty());
    // The first silence ends at the click. With a lead of 0.5 s the click moves from 1.5 s to 1.0
    // s. The phone's own steady tone has no silence at all, so this also shows that the computer's
    // sound was used.
    EXPECT_NEAR(silences[0].second, PhoneTakeMovies::clickAt - after.sync->lead, 0.06);
    EXPECT_NEAR(after.sync->lead, 0.5, 0.05) << "by the clocks, without speech to match";

    const std::string attributes = test::attributesOf(preview);
    EXPECT_NE(attributes.find("user.com.brennovar.cueline.script=\"ID-TALK\""), std::string::npos) << attributes;
    EXPECT_EQ(attributes.find("phone-take"), std::string::npos) << attributes;
    // The start of the take plus its 4 s, 1'750'000'004.25. The narrow tolerance makes sure the
    // fraction of a second is kept too.
    EXPECT_NEAR(test::modifiedAt(preview), 1'750'000'000.25 + 4.0, 1e-3) << "when the take ended";

    const fs::path originals = rig.recordings / "iPhone originals" / "Talk 2026-03-03 at 14.30.00";
    EXPECT_TRUE(test::sameBytes(originals / "iPhone picture.mov", rig.movies.phone));
    EXPECT_TRUE(test::sameBytes(originals / "Mac sound.m4a", rig.movies.sound));
    EXPECT_TRUE(test::sameBytes(originals / "Preview.mov", rig.movies.preview));
    EXPECT_EQ(PhoneOriginals::folder(preview), originals);
    EXPECT_EQ(entriesOf(rig.recordings), (std::vector<std::string>{name, "iPhone originals"})) << "no scratch file";
    // finish flushed the ledger, so its file is there, and the take's own files have all left the
    // hidden folder.
    EXPECT_EQ(files::listNames(rig.hidden), std::vector<std::string>{"takes.json"});
}

TEST(PhoneTakeFinisher, WithOriginalsDeletedAJoinWithoutPreviewGetsANewName) {
    FinishRig rig;
    rig.deletes = true;
    const PhoneTake take = rig.copiedTake(true);
    ASSERT_FALSE(rig.finish(take));
    const std::string name = baseName("Talk") + ".mov";
    // No "iPhone originals" folder either: the originals are gone from the hidden folder without
    // being filed. With no preview to replace, the name comes from the script and the date.
    EXPECT_EQ(entriesOf(rig.recordings), std::vector<std::string>{name});
    EXPECT_EQ(test::streamsOf(rig.recordings / name), (std::vector<std::string>{"video h264", "audio aac"}));
    EXPECT_EQ(RecordingLink::script(rig.recordings / name), "ID-TALK");
    EXPECT_EQ(files::listNames(rig.hidden), std::vector<std::string>{"takes.json"});
    EXPECT_EQ(rig.entry(take).status, PhoneTake::Status::received);
}

TEST(PhoneTakeFinisher, AFailedCombineOrReplaceKeepsTheDecisionAndLeavesPreviewAndCopies) {
    struct Case {
        const char* name;
        bool soundBroken;     // combining fails
        bool previewFolder;   // replacing fails: nothing replaces a folder
    };
    // The two cases stop at different points. A broken sound fails while the join is made; with
    // good files the join succeeds and fails only when it should take the preview's place.
    for (const Case& c : {Case{"combining", true, false}, Case{"replacing", false, true}}) {
        SCOPED_TRACE(c.name);
        FinishRig rig;
        const PhoneTake take = rig.copiedTake(true);
        const fs::path sound = rig.hiddenFile(take, ".m4a");
        if (c.soundBroken) files::writeAtomically(sound, "no sound in here");
        // Read after the sound may have been broken, so the later comparison asks whether the
        // finisher changed the file, not whether it is a good one.
        const std::string soundBytes = *files::read(sound);
        fs::path preview;
        if (c.previewFolder) {
            preview = rig.recordings / "Talk preview.mov";
            fs::create_directory(preview);
            // The file inside shows afterwards that the folder was neither emptied nor swapped.
            std::ofstream(preview / "inside") << "kept";
            PhoneTakeMark::mark(preview, take.take);
        } else {
            preview = rig.previewOf(take, "Talk preview.mov");
        }

        const std::exception_ptr error = rig.finish(take);
        ASSERT_TRUE(error);
        const PhoneTake after = rig.entry(take);
        EXPECT_EQ(after.status, PhoneTake::Status::failed);
        EXPECT_TRUE(after.sync) << "the decision stays";
        EXPECT_EQ(entriesOf(rig.recordings), std::vector<std::string>{"Talk preview.mov"}) << "no scratch file";
        if (c.previewFolder) {
            EXPECT_EQ(*files::read(preview / "inside"), "kept");
        } else {
            EXPECT_TRUE(test::sameBytes(preview, rig.movies.preview));
            // The mark has to survive along with the bytes, since without it the preview would no
            // longer be tied to the take.
            EXPECT_EQ(PhoneTakeMark::take(preview), take.take);
        }
        EXPECT_FALSE(fs::exists(rig.hiddenFile(take, ".preview-original.mov")));
        EXPECT_TRUE(test::sameBytes(rig.fileOf(take), rig.movies.phone));
        EXPECT_EQ(*files::read(sound), soundBytes);
    }
}

TEST(PhoneTakeFinisher, ThePhonesOwnSoundIsSilencedOverItsGapsOrKeptByteForByte) {
    FinishRig rig;
    // The phone's sound is an unbroken tone, so a gap from 1 s to 2 s must show up as exactly one
    // silence with those ends.
    const PhoneTake gapped = rig.copiedTake(false, {{1.0, 2.0}});
    ASSERT_FALSE(rig.finish(gapped));
    const fs::path first = rig.recordings / (baseName("Talk") + ".mov");
    EXPECT_EQ(test::streamsOf(first), (std::vector<std::string>{"video h264", "audio aac"}));
    const auto silences = test::silencesOf(first);
    ASSERT_EQ(silences.size(), 1u);
    EXPECT_NEAR(silences[0].first, 1.0, 0.05);
    EXPECT_NEAR(silences[0].second, 2.0, 0.05);
    EXPECT_EQ(rig.entry(gapped).status, PhoneTake::Status::received);
    EXPECT_EQ(RecordingLink::script(first), "ID-TALK");
    EXPECT_NEAR(test::modifiedAt(first), 1'750'000'000.25 + 4.0, 1e-3);

    const PhoneTake plain = rig.copiedTake(false);
    ASSERT_FALSE(rig.finish(plain));
    // Both takes have the same title and date, so the second moves on to " 2".
    const fs::path second = rig.recordings / (baseName("Talk") + " 2.mov");
    // With no gaps and no computer's sound there is nothing to change, and the movie must be the
    // phone's file byte for byte, not a new encoding of it.
    EXPECT_TRUE(test::sameBytes(second, rig.movies.phone));
    EXPECT_TRUE(test::silencesOf(second).empty());
    const fs::path originals = rig.recordings / "iPhone originals" / second.stem();
    EXPECT_EQ(files::listNames(originals), std::vector<std::string>{"iPhone picture.mov"});
    EXPECT_TRUE(test::sameBytes(originals / "iPhone picture.mov", rig.movies.phone));
    EXPECT_EQ(files::listNames(rig.hidden), std::vector<std::string>{"takes.json"});
}

TEST(PhoneTakeFinisher, ASecondCallForATakeBeingFinishedEndsAsTheFirstDoes) {
    FinishRig rig;
    const PhoneTake take = rig.copiedTake(false);
    const auto first = rig.begin(take);
    // Called before the test waits for anything, so it meets the first job still at work.
    const auto second = rig.begin(take);
    EXPECT_TRUE(rig.finisher.isFinishing(take.take));
    EXPECT_FALSE(second->done) << "it waits for the job that runs";
    // Waits for the second call only; the check that the first is done as well then shows that the
    // second did not return early.
    ASSERT_TRUE(test::waitUntil([&] { return second->done; }, std::chrono::seconds(60)));
    EXPECT_TRUE(first->done);
    EXPECT_FALSE(second->error);
    EXPECT_EQ(rig.entry(take).status, PhoneTake::Status::received) << "finished by the time it returns";
    // One movie and no " 2": the second call joined the running job instead of finishing the take
    // again.
    EXPECT_EQ(entriesOf(rig.recordings), (std::vector<std::string>{baseName("Talk") + ".mov", "iPhone originals"}));
    EXPECT_FALSE(rig.finisher.isFinishing(take.take));

    // A job that fails fails both calls, and leaves no reserved name behind.
    const PhoneTake broken = rig.copiedTake(false, {{1.0, 2.0}});
    files::writeAtomically(rig.fileOf(broken), "not a movie");
    const auto failing = rig.begin(broken), alongside = rig.begin(broken);
    ASSERT_TRUE(test::waitUntil([&] { return failing->done && alongside->done; }, std::chrono::seconds(60)));
    EXPECT_TRUE(failing->error);
    EXPECT_TRUE(alongside->error);
    EXPECT_EQ(rig.entry(broken).status, PhoneTake::Status::failed);
    EXPECT_EQ(entriesOf(rig.recordings), (std::vector<std::string>{baseName("Talk") + ".mov", "iPhone originals"}));
}

TEST(PhoneTakeFinisher, ATakeWithoutARecordingsFolderTouchesNothing) {
    FinishRig rig;
    PhoneTake take = rig.copiedTake(true);
    // Taken after copiedTake has saved, so any later difference comes from the finisher.
    const auto revision = rig.ledger->revision();
    // Changes only this copy of the take; the ledger's entry keeps its folder.
    take.recordings.reset();
    const std::exception_ptr error = rig.finish(take);
    ASSERT_TRUE(error);
    try {
        // An exception_ptr can't be read directly, so it is thrown again. An error of another type
        // would pass the catch and fail the test.
        std::rethrow_exception(error);
    } catch (const CombineFailure& e) {
        EXPECT_EQ(e.kind(), CombineFailure::Kind::noSound);
        EXPECT_STREQ(e.what(), "The computer's sound for this take is missing.");
    }
    EXPECT_EQ(rig.ledger->revision(), revision);
    EXPECT_TRUE(fs::exists(rig.fileOf(take)));
    // An empty list rules out a movie, a reserved name and an originals folder alike.
    EXPECT_EQ(entriesOf(rig.recordings), std::vector<std::string>{});
}

}  // namespace
}  // namespace quillaro
