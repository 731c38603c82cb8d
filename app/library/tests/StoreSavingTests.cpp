#include "StoreTestSupport.h"

namespace quillaro::testing {
namespace {

using SavingTest = StoreFixture;

// One write per burst, 0.5 s after its last edit; a selection change writes at once, to the
// script that was edited.
TEST_F(SavingTest, EditsAreWrittenHalfASecondAfterTheLastOne) {
    struct Step {
        double at;           // seconds since the first edit
        std::string action;  // "edit <text>", "select <id>"
    };
    struct Case {
        std::string name;
        std::vector<Step> steps;
        double checkAt;
        std::string talk, notes;  // the files then
    };
    const std::vector<Case> cases = {
        {"one edit, before its wait ends", {{0, "edit one"}}, 0.49, "old talk", "old notes"},
        {"one edit, when its wait ends", {{0, "edit one"}}, 0.5, "one", "old notes"},
        {"a burst, 0.5 s after the first", {{0, "edit one"}, {0.3, "edit two"}}, 0.79, "old talk", "old notes"},
        {"a burst, 0.5 s after the last", {{0, "edit one"}, {0.3, "edit two"}}, 0.8, "two", "old notes"},
        {"a switch 0.2 s after an edit", {{0, "edit one"}, {0.2, "select Notes.txt"}}, 0.2, "one", "old notes"},
        {"a switch, then the wait's end", {{0, "edit one"}, {0.2, "select Notes.txt"}}, 1.0, "one", "old notes"},
        {"an edit with a folder selected", {{0, "select Talks"}, {0, "edit one"}}, 1.0, "old talk", "old notes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeScript("Talk.txt", "old talk");
        writeScript("Notes.txt", "old notes");
        fs::create_directories(root() / "Talks");
        auto& store = openAt("Talk.txt");
        const FileStamp notes = stampOf(file("Notes.txt"));
        double now = 0;
        for (const auto& step : c.steps) {
            advance(step.at - now);
            now = step.at;
            const auto space = step.action.find(' ');
            const auto verb = step.action.substr(0, space), argument = step.action.substr(space + 1);
            if (verb == "edit") store.edit(argument);
            if (verb == "select") store.setSelection(argument);
        }
        advance(c.checkAt - now);
        EXPECT_EQ(fileText(file("Talk.txt")), c.talk);
        EXPECT_EQ(fileText(file("Notes.txt")), c.notes);
        if (c.notes == "old notes") {
            EXPECT_EQ(stampOf(file("Notes.txt")), notes);
        }
        store.save();
        clearLibrary();
    }
}

TEST_F(SavingTest, TheSwitchLoadsTheNewScriptAfterWritingTheOld) {
    writeScript("Talk.txt", "old talk");
    writeScript("Notes.txt", "notes");
    auto& store = openAt("Talk.txt");
    store.edit("edited talk");
    store.setSelection(std::string("Notes.txt"));
    EXPECT_EQ(store.text(), "notes");
    EXPECT_EQ(fileText(file("Talk.txt")), "edited talk");
    EXPECT_EQ(defaults.stringValue(LibraryStore::lastOpenScriptKey), "Notes.txt");
    advance(1);
    EXPECT_EQ(fileText(file("Notes.txt")), "notes");
}

TEST_F(SavingTest, SettingTheSameSelectionOrSavingWithNothingWaitingChangesNothing) {
    writeScript("Talk.txt", "talk");
    auto& store = openAt("Talk.txt");
    defaults.set(LibraryStore::lastOpenScriptKey, "elsewhere");
    writeScript("Talk.txt", "changed behind the store's back");
    store.setFailure("an earlier failure");
    const Emissions text(store, &LibraryStore::textChanged), failure(store, &LibraryStore::failureChanged),
        history(store, &LibraryStore::historyChanged), unversioned(store, &LibraryStore::unversionedChanged);

    store.setSelection(std::string("Talk.txt"));
    store.save();

    EXPECT_EQ(store.text(), "talk");
    EXPECT_EQ(defaults.stringValue(LibraryStore::lastOpenScriptKey), "elsewhere");
    EXPECT_EQ(store.failure(), "an earlier failure");
    EXPECT_EQ(text.count() + failure.count() + history.count() + unversioned.count(), 0);
}

TEST_F(SavingTest, AFolderSelectionKeepsTheTextAndCurrentVersionAndEmptiesTheHistory) {
    writeScript("Talk.txt", "talk");
    fs::create_directories(root() / "Talks");
    auto& store = openAt("Talk.txt");
    ASSERT_TRUE(store.saveVersion("Manual save"));
    ASSERT_TRUE(store.currentVersion());
    const auto current = store.currentVersion();

    store.setSelection(std::string("Talks"));

    EXPECT_EQ(store.text(), "talk");
    EXPECT_EQ(store.currentVersion(), current);
    EXPECT_TRUE(store.history().empty());
}

TEST_F(SavingTest, UnversionedFollowsTheNewestVersion) {
    writeScript("Talk.txt", "talk");
    writeScript("Never.txt", "never versioned");
    auto& store = openAt("Talk.txt");
    ASSERT_TRUE(store.saveVersion("Manual save"));
    EXPECT_TRUE(store.unversioned().empty());

    store.edit("talk, changed");
    advance(0.5);
    EXPECT_EQ(store.unversioned(), std::set<std::string>{"Talk.txt"});

    store.edit("talk");
    store.save();
    EXPECT_TRUE(store.unversioned().empty());
    // Asking never tags a script: one without versions has no identity yet.
    EXPECT_FALSE(ScriptIdentity::existing(file("Never.txt")));
}

// A write that fails keeps its edit waiting with its own text: a reload doesn't replace it, an
// edit of another script doesn't carry it there, and the next save writes it.
TEST_F(SavingTest, AFailedWriteStaysWaitingUntilItIsWritten) {
    writeScript("Talk.txt", "old talk");
    writeScript("Notes.txt", "notes");
    auto& store = openAt("Talk.txt");
    Immutable locked(file("Talk.txt"));

    store.edit("edited talk");
    advance(0.5);
    ASSERT_TRUE(store.failure());
    EXPECT_TRUE(store.hasPendingEdit("Talk.txt"));
    EXPECT_EQ(fileText(file("Talk.txt")), "old talk");
    store.reloadFromDisk();
    EXPECT_EQ(store.text(), "edited talk");

    store.setSelection(std::string("Notes.txt"));
    EXPECT_EQ(store.text(), "notes");
    store.edit("edited notes");
    advance(0.5);
    EXPECT_EQ(fileText(file("Notes.txt")), "edited notes");
    EXPECT_EQ(fileText(file("Talk.txt")), "old talk");
    EXPECT_TRUE(store.hasPendingEdit("Talk.txt"));

    locked.lift();
    store.save();
    EXPECT_EQ(fileText(file("Talk.txt")), "edited talk");
    EXPECT_EQ(fileText(file("Notes.txt")), "edited notes");
    EXPECT_FALSE(store.hasPendingEdit("Talk.txt"));
    EXPECT_EQ(store.failure(), std::nullopt);
}

// The editor's keys arrive as changes: the waiting edit writes the open text as it is then, and
// keeps a text of its own once another script replaces the open text before it was written.
TEST_F(SavingTest, ChangesOfTheOpenTextAreWrittenAsTheTextIsThen) {
    writeScript("Talk.txt", "old talk");
    writeScript("Notes.txt", "notes");
    auto& store = openAt("Talk.txt");
    store.edit(TextChange{0, 3, "edited"});
    store.edit(TextChange{11, 0, "!"});
    EXPECT_EQ(store.text(), "edited talk!");
    advance(0.5);
    EXPECT_EQ(fileText(file("Talk.txt")), "edited talk!");

    Immutable locked(file("Talk.txt"));
    store.edit(TextChange{0, 0, "An "});
    advance(0.5);
    ASSERT_TRUE(store.failure());
    store.setSelection(std::string("Notes.txt"));
    store.edit(TextChange{5, 0, " kept"});
    store.edit(TextChange{0, 1, "N"});
    advance(0.5);
    EXPECT_EQ(fileText(file("Notes.txt")), "Notes kept");
    locked.lift();
    store.save();
    EXPECT_EQ(fileText(file("Talk.txt")), "An edited talk!");
    EXPECT_EQ(store.text(), "Notes kept");
}

TEST_F(SavingTest, AFailedWriteFollowsItsScriptWhenItIsRenamed) {
    writeScript("Talk.txt", "old talk");
    auto& store = openAt("Talk.txt");
    {
        Immutable locked(root());
        store.edit("edited talk");
        store.save();
        ASSERT_TRUE(store.hasPendingEdit("Talk.txt"));
    }
    const auto talk = *store.selectedItem();
    store.rename(talk, "Keynote");
    EXPECT_EQ(store.selection(), "Keynote.txt");
    EXPECT_EQ(fileText(file("Keynote.txt")), "edited talk");
    EXPECT_FALSE(fs::exists(file("Talk.txt")));
    EXPECT_EQ(store.failure(), std::nullopt);
}

// Another program moves the open script away while an edit waits: the edit follows the script
// by its identity, and its old name is not made again.
TEST_F(SavingTest, AWaitingEditFollowsItsScriptRenamedByAnotherProgram) {
    writeScript("Talk.txt", "old talk");
    auto& store = openAt("Talk.txt");
    store.edit("edited talk");
    fs::rename(file("Talk.txt"), file("Keynote.txt"));
    advance(0.5);
    EXPECT_EQ(fileText(file("Keynote.txt")), "edited talk");
    EXPECT_FALSE(fs::exists(file("Talk.txt")));
    EXPECT_EQ(store.failure(), std::nullopt);
}

// The selection follows it as well, within the reload that finds it gone, so the page never loses
// the script and later edits reach it; whether its edit was written before the rename or waits.
TEST_F(SavingTest, TheSelectionFollowsTheOpenScriptRenamedByAnotherProgram) {
    for (const bool writtenFirst : {true, false}) {
        SCOPED_TRACE(writtenFirst ? "written first" : "edit waiting");
        const std::string from = writtenFirst ? "Talk.txt" : "Speech.txt";
        const std::string to = writtenFirst ? "Keynote.txt" : "Address.txt";
        writeScript(from, "old talk");
        auto& store = openAt(from);
        store.edit("edited talk");
        if (writtenFirst) advance(0.5);
        fs::rename(file(from), file(to));
        bool lost = false;
        const auto watch = QObject::connect(&store, &LibraryStore::itemsChanged, [&] { lost = lost || !store.selectedItem(); });
        store.reloadFromDisk();
        QObject::disconnect(watch);
        EXPECT_EQ(store.selection(), to);
        EXPECT_FALSE(lost);
        EXPECT_EQ(store.text(), "edited talk");
        store.edit("edited talk, and more");
        advance(0.5);
        EXPECT_EQ(fileText(file(to)), "edited talk, and more");
        EXPECT_FALSE(fs::exists(file(from)));
        EXPECT_EQ(store.failure(), std::nullopt);
    }
}

// A text read back after another program wrote it is marked as that program's rewrite until the
// presenter's next edit or another script is opened.
TEST_F(SavingTest, ATextAnotherProgramWroteIsMarkedRewrittenUntilTheNextEdit) {
    writeScript("Talk.txt", "old talk");
    writeScript("Other.txt", "other");
    auto& store = openAt("Talk.txt");
    EXPECT_FALSE(store.textRewritten());
    store.reloadFromDisk();
    EXPECT_FALSE(store.textRewritten());
    writeScript("Talk.txt", "rewritten talk");
    store.reloadFromDisk();
    EXPECT_EQ(store.text(), "rewritten talk");
    EXPECT_TRUE(store.textRewritten());
    store.edit("rewritten talk, edited");
    EXPECT_FALSE(store.textRewritten());
    advance(0.5);
    writeScript("Talk.txt", "rewritten again");
    store.reloadFromDisk();
    EXPECT_TRUE(store.textRewritten());
    store.setSelection("Other.txt");
    EXPECT_FALSE(store.textRewritten());
}

// Another program deletes it: the save writes it again at its place, with its identity, so its
// versions are still its own.
TEST_F(SavingTest, AWaitingEditBringsBackItsScriptDeletedByAnotherProgram) {
    writeScript("Talk.txt", "old talk");
    auto& store = openAt("Talk.txt");
    ASSERT_TRUE(store.saveVersion("first"));
    const auto identity = ScriptIdentity::existing(file("Talk.txt"));
    store.edit("edited talk");
    fs::remove(file("Talk.txt"));
    store.reloadFromDisk();
    EXPECT_TRUE(store.items().empty());

    advance(0.5);
    EXPECT_EQ(fileText(file("Talk.txt")), "edited talk");
    EXPECT_EQ(ScriptIdentity::existing(file("Talk.txt")), identity);
    EXPECT_EQ(store.versions().versions(file("Talk.txt")).size(), 1u);
    EXPECT_EQ(store.failure(), std::nullopt);
}

TEST_F(SavingTest, AReleasedStoreIsNeverSaved) {
    writeScript("Talk.txt", "old talk");
    openAt("Talk.txt").edit("edited");
    store.reset();
    advance(1);
    EXPECT_EQ(fileText(file("Talk.txt")), "old talk");
}

}  // namespace
}  // namespace quillaro::testing
