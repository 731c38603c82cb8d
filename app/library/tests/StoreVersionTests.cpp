/*
 * Checks how a library store saves, restores, renames and deletes versions of a script, and how it
 * matches recorded takes to scripts. The version tests play three texts against each other, the
 * waiting edit, the script's file and the saved versions, and ask which of them a call wrote. The
 * recording tests tag movie files with a script's identity in an extended attribute and run the
 * store's scan, a coroutine, to its end. The last test blocks one scan on a condition variable to
 * make two scans finish out of order.
 */
#include <condition_variable>
#include <mutex>

#include "DiskTools.h"
#include "StoreTestSupport.h"
#include "quillaro/library/RecordingLink.h"

namespace quillaro::testing {
namespace {

using VersionTest = StoreFixture;

// Keeps the history's own order, newest first, so comparing the result checks the order as well as
// the labels.
std::vector<std::string> labels(const LibraryStore& store) {
    std::vector<std::string> out;
    for (const auto& v : store.history()) out.push_back(v.label);
    return out;
}

TEST_F(VersionTest, SavingAVersionWritesTheEditFirstAndRefusesFoldersAndBlankText) {
    writeScript("Talk.txt", "talk");
    // Nothing but whitespace, which saveVersion treats as having no text to keep.
    writeScript("Blank.txt", " \n\t");
    fs::create_directories(root() / "Talks");
    auto& store = openAt("Talk.txt");
    store.edit("edited talk");
    ASSERT_TRUE(store.saveVersion("Manual save"));
    EXPECT_EQ(fileText(file("Talk.txt")), "edited talk");
    ASSERT_EQ(store.history().size(), 1u);
    EXPECT_EQ(store.versions().read(store.history()[0], file("Talk.txt")), "edited talk");
    EXPECT_EQ(store.currentVersion(), store.history()[0]);
    EXPECT_FALSE(store.unversioned().count("Talk.txt"));

    store.setSelection(std::string("Talks"));
    EXPECT_FALSE(store.saveVersion("Manual save"));

    store.setSelection(std::string("Blank.txt"));
    // A refusal is not a failure: saveVersion returns false for the blank script, yet clears the
    // earlier message and adds nothing to the history.
    store.setFailure("earlier");
    EXPECT_FALSE(store.saveVersion("Manual save"));
    EXPECT_EQ(store.failure(), std::nullopt);
    EXPECT_TRUE(store.history().empty());
}

// "Before restore" is written only when the text being replaced is no saved version.
TEST_F(VersionTest, RestoringKeepsTheReplacedTextOnlyWithoutACurrentVersion) {
    struct Case {
        std::string name;
        bool editBeforeRestore;
        std::vector<std::string> labels;  // newest first, after the restore
    };
    // In the first row "two" is already kept as "second", so the restore adds nothing and the
    // history stays at two entries. In the second row "three" is in no version, so it is saved as
    // "Before restore" and the history grows to three. The restored text itself gets no new entry.
    const std::vector<Case> cases = {
        {"the text is the current version", false, {"second", "first"}},
        {"the text was edited since", true, {"Before restore", "second", "first"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLibrary();
        writeScript("Talk.txt", "one");
        auto& store = openAt("Talk.txt");
        ASSERT_TRUE(store.saveVersion("first"));
        // Taken now, while "first" is the newest entry; after the next save index 0 is "second".
        const auto first = store.history()[0];
        store.edit("two");
        ASSERT_TRUE(store.saveVersion("second"));
        if (c.editBeforeRestore) store.edit("three");

        store.restoreVersion(first);

        EXPECT_EQ(labels(store), c.labels);
        EXPECT_EQ(fileText(file("Talk.txt")), "one");
        EXPECT_EQ(store.text(), "one");
        // The current version need not be the newest: here it is `first`, the last entry of the
        // history.
        EXPECT_EQ(store.currentVersion(), first);
        if (c.editBeforeRestore) {
            EXPECT_EQ(store.versions().read(store.history()[0], file("Talk.txt")), "three");
        }
    }
}

TEST_F(VersionTest, ARestoreWhoseBeforeRestoreVersionFailsLeavesTheTextAndSaysWhy) {
    writeScript("Talk.txt", "one");
    auto& store = openAt("Talk.txt");
    ASSERT_TRUE(store.saveVersion("first"));
    const auto first = store.history()[0];
    store.edit("unsaved work");
    // Writes the file but makes no version, so no current version matches and the restore has to
    // store "unsaved work" before replacing it.
    store.save();
    ASSERT_EQ(store.currentVersion(), std::nullopt);
    const auto identity = *ScriptIdentity::existing(file("Talk.txt"));
    // Locks the script's folder of versions, named by its identity, so "Before restore" can't be
    // written. The restore must stop at that point, as going on would overwrite the one copy of
    // "unsaved work".
    Immutable locked(scratch / ".versions" / identity);

    store.restoreVersion(first);

    EXPECT_TRUE(store.failure());
    EXPECT_EQ(store.text(), "unsaved work");
    EXPECT_EQ(fileText(file("Talk.txt")), "unsaved work");
    EXPECT_EQ(store.currentVersion(), std::nullopt);
}

TEST_F(VersionTest, TheVersionViewedFollowsDeletionAndRenaming) {
    writeScript("Talk.txt", "one");
    auto& store = openAt("Talk.txt");
    ASSERT_TRUE(store.saveVersion("first"));
    store.edit("two");
    ASSERT_TRUE(store.saveVersion("second"));
    // Index 1 is the older of the two versions, "first", whose text is "one".
    store.setSelectedVersion(store.history()[1]);
    EXPECT_EQ(store.selectedVersionText(), "one");

    // The version stays the one viewed, with its text and its place in the history unchanged; just
    // the label differs.
    store.renameVersion(*store.selectedVersion(), "the first", "Talk.txt");
    ASSERT_TRUE(store.selectedVersion());
    EXPECT_EQ(store.selectedVersion()->label, "the first");
    EXPECT_EQ(store.selectedVersionText(), "one");
    EXPECT_EQ(labels(store), (std::vector<std::string>{"second", "the first"}));

    // Deleting the version on view also ends the view, leaving neither a selected version nor its
    // text.
    store.deleteVersion(*store.selectedVersion());
    EXPECT_EQ(store.selectedVersion(), std::nullopt);
    EXPECT_EQ(store.selectedVersionText(), std::nullopt);
    EXPECT_EQ(labels(store), std::vector<std::string>{"second"});
    // The index as sqlite3 reads it.
    EXPECT_EQ(test::run("sqlite3 -readonly " + test::shellQuoted(index().string()) + " 'SELECT label FROM versions;'").output,
              "second\n");
}

class RecordingsTest : public StoreFixture {
protected:
    fs::path takes() const { return scratch / "Takes"; }
    // Starts the store's coroutine and waits until it has set `done`. The lambda captures nothing
    // and takes its values as parameters, because a coroutine keeps its parameters in its own
    // frame, while captures would go with the temporary lambda at the first suspension.
    void refresh(LibraryStore& store) {
        bool done = false;
        [](LibraryStore& s, fs::path folder, bool& finished) -> QCoro::Task<> {
            co_await s.refreshRecordings(std::move(folder));
            finished = true;
        }(store, takes(), done);
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
};

TEST_F(RecordingsTest, TaggedTakesMapToTheirScripts) {
    writeScript("Talk.txt", "talk");
    writeScript("Notes.txt", "notes");
    writeText(takes() / "Talk 1.mov", "movie one");
    writeText(takes() / "Talk 2.mov", "movie two");
    writeText(takes() / "Untagged.mov", "movie");
    auto& store = openAt("Talk.txt");
    const auto talk = *store.identity(*store.selectedItem());
    for (const char* take : {"Talk 1.mov", "Talk 2.mov"}) {
        // The tag holds the script's identity, which lets the scan lead from a movie back to its
        // script.
        ASSERT_TRUE(test::setfattr(takes() / take, "user.com.brennovar.cueline.script", talk));
    }

    refresh(store);

    // One entry per script, keyed by its id: both tagged takes are under "Talk.txt", and the
    // untagged movie is under none.
    ASSERT_EQ(store.recordings().size(), 1u);
    std::set<std::string> names;
    for (const auto& r : store.recordings().at("Talk.txt")) names.insert(r.url.filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Talk 1.mov", "Talk 2.mov"}));
    // Only a scan that found something tags scripts.
    EXPECT_TRUE(test::getfattr(file("Notes.txt"), "user.com.brennovar.cueline.id"));
}

TEST_F(RecordingsTest, UntaggedTakesGiveNothingAndTagNoScript) {
    writeScript("Talk.txt", "talk");
    writeScript("Notes.txt", "notes");
    writeText(takes() / "Untagged.mov", "movie");
    auto& store = openAt("Talk.txt");
    refresh(store);
    EXPECT_TRUE(store.recordings().empty());
    EXPECT_EQ(test::getfattr(file("Talk.txt"), "user.com.brennovar.cueline.id"), std::nullopt);
    EXPECT_EQ(test::getfattr(file("Notes.txt"), "user.com.brennovar.cueline.id"), std::nullopt);
}

// The first scan is held until the second has finished: its older answer must not win.
TEST_F(RecordingsTest, AScanOvertakenByANewerOneIsDropped) {
    writeScript("Talk.txt", "talk");
    writeText(takes() / "Talk 1.mov", "movie");
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    int calls = 0;
    auto s = services();
    // The first call blocks until `release` is set and then answers with an empty scan; later
    // calls read the folder for real. A blocked call must not stop the test from starting the
    // second refresh, so the scan runs on another thread, and the mutex guards `calls` and
    // `release` between the two.
    s.scanRecordings = [&](const fs::path& folder) {
        bool first;
        {
            std::lock_guard lock(mutex);
            first = calls++ == 0;
        }
        if (first) {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
            return LibraryStore::RecordingScan{};
        }
        return RecordingLink::scan(folder);
    };
    // Set before the store is built, so that Talk.txt is already selected when its identity is
    // asked for below.
    defaults.set(LibraryStore::lastOpenScriptKey, "Talk.txt");
    store = std::make_unique<LibraryStore>(ScriptLibrary(root()), s);
    ASSERT_TRUE(test::setfattr(takes() / "Talk 1.mov", "user.com.brennovar.cueline.script", *store->identity(*store->selectedItem())));

    bool firstDone = false;
    [](LibraryStore& st, fs::path folder, bool& finished) -> QCoro::Task<> {
        co_await st.refreshRecordings(std::move(folder));
        finished = true;
    }(*store, takes(), firstDone);
    // Waits until the first scan is inside its call. Started sooner, the second refresh could be
    // the one counted first, and it would block instead.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return calls == 1;
    }));
    refresh(*store);
    ASSERT_EQ(store->recordings().count("Talk.txt"), 1u);
    {
        // The flag changes under the mutex and before the notification, so the waiting scan can't
        // check it, miss the change and sleep on.
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(waitUntil([&] { return firstDone; }));
    // The first refresh has now ended with its empty scan, which would have removed this entry had
    // it been applied.
    EXPECT_EQ(store->recordings().count("Talk.txt"), 1u);
}

}  // namespace
}  // namespace quillaro::testing
