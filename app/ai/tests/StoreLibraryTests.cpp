// What becomes of a draft in a real library: the library store and its version history over
// scripts on the scratch disk.

#include "AITestSupport.h"
#include "quillaro/ai/AITexts.h"
#include "quillaro/core/LibraryTree.h"

namespace quillaro::testing {
namespace {

// Joins two worlds: the inherited store is the library's, and world.store is the AI one. Keeping
// the AI side in a member holds the two stores apart, and file() and scratch refer to the
// library's disk. A test opens the library first, then takes a draft from drafted() and hands the
// library to the action it checks.
struct LibraryFixture : StoreFixture {
    AIWorld world;
    std::shared_ptr<ScriptStream> stream;

    // The AI store holding a finished draft.
    AIStore& drafted(const std::string& text) {
        // A key and a model have to be there, or generate() would refuse and never set stream.
        world.keep("sk-key", "gpt-4o-mini");
        auto s = world.services();
        s.stream = [this](const OpenAIClient&, const std::vector<PromptMessage>&, const std::string&) {
            stream = std::make_shared<ScriptStream>();
            return stream;
        };
        world.store = std::make_unique<AIStore>(s);
        QCoro::waitFor(world.store->generate("Write", std::nullopt, ScriptIntent::write));
        stream->yield(text);
        stream->finish();
        // The draft counts as finished only after the store has taken the stream's ending, which
        // needs the event loop to run.
        EXPECT_TRUE(waitUntil([&] { return !world.store->isStreaming(); }));
        EXPECT_EQ(world.store->draft(), text);
        return *world.store;
    }
    std::vector<ScriptVersion> versions(const std::string& id) const {
        return store->versions().versions(file(id));
    }
    std::string versionText(const std::string& id, const ScriptVersion& version) const {
        // A version that cannot be read becomes a text that no script here has, so a comparison
        // fails visibly.
        return store->versions().read(version, file(id)).value_or("(unreadable)");
    }
};

TEST_F(LibraryFixture, ReplaceAndAppendKeepTheOldTextAsAVersionFirst) {
    struct Case {
        std::string name;
        std::string before;
        bool append;
        std::string after;
        std::optional<std::string> label;
        std::string status;
    };
    // An append leaves exactly one blank line between old and new text: one line feed is added
    // after "Old words.\n", two after "Old words.", and none in an empty script. The label is
    // nullopt where the old text is empty or blank, as there is nothing worth keeping as a
    // version.
    const Case cases[] = {
        {"replace", "Old words.\n", false, "Nouveau texte ✨", "Before AI replaced it",
         "Replaced. The old text was saved as a version first."},
        {"replace a blank script", " \n", false, "Nouveau texte ✨", std::nullopt,
         "Replaced. The old text was saved as a version first."},
        {"append after one line feed", "Old words.\n", true, "Old words.\n\nNouveau texte ✨", "Before AI appended",
         "Added to the end. A version was saved first."},
        {"append after no line feed", "Old words.", true, "Old words.\n\nNouveau texte ✨", "Before AI appended",
         "Added to the end. A version was saved first."},
        {"append to an empty script", "", true, "Nouveau texte ✨", std::nullopt,
         "Added to the end. A version was saved first."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty library, so versions of the row before cannot satisfy its
        // checks.
        clearLibrary();
        writeScript("Talk.txt", c.before);
        LibraryStore& library = openAt("Talk.txt");
        AIStore& ai = drafted("Nouveau texte ✨");
        if (c.append) {
            ai.appendToScript(library);
        } else {
            ai.replaceScript(library);
        }
        // Disk and open text are compared separately, since the edit has to reach both.
        EXPECT_EQ(fileText(file("Talk.txt")), c.after);
        EXPECT_EQ(library.text(), c.after);
        EXPECT_EQ(ai.draft(), std::nullopt);
        EXPECT_EQ(ai.status(), c.status);
        const auto saved = versions("Talk.txt");
        if (c.label) {
            ASSERT_FALSE(saved.empty());
            // The newest version is the edit's own; the one before it is the text it replaced.
            const auto kept = std::find_if(saved.begin(), saved.end(),
                                           [&](const ScriptVersion& v) { return v.label == *c.label; });
            // Must stop the test here, because the next line dereferences the iterator.
            ASSERT_NE(kept, saved.end());
            EXPECT_EQ(versionText("Talk.txt", *kept), c.before);
        } else {
            // Only versions made before an AI edit are ruled out; the history may hold others.
            EXPECT_TRUE(std::none_of(saved.begin(), saved.end(),
                                     [](const ScriptVersion& v) { return v.label.starts_with("Before AI"); }));
        }
    }
}

TEST_F(LibraryFixture, AFailedWriteKeepsTheScriptAndTheDraft) {
    for (bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "replace");
        clearLibrary();
        writeScript("Talk.txt", "Old words.");
        LibraryStore& library = openAt("Talk.txt");
        AIStore& ai = drafted("The draft");
        {
            // The lock lasts for this block, so the next round can clear the library and write the
            // script again.
            const Immutable locked(file("Talk.txt"));
            append ? ai.appendToScript(library) : ai.replaceScript(library);
            EXPECT_EQ(fileText(file("Talk.txt")), "Old words.");
            EXPECT_TRUE(library.failure().has_value());
            // The draft is kept so that the action can be tried again. The library's failure
            // reports the problem, and the AI status stays empty and claims no success.
            EXPECT_EQ(ai.draft(), "The draft");
            EXPECT_EQ(ai.status(), std::nullopt);
        }
    }

    // The version cannot be written: the script is not touched at all.
    clearLibrary();
    writeScript("Talk.txt", "Old words.");
    LibraryStore& library = openAt("Talk.txt");
    AIStore& ai = drafted("The draft");
    // The folder has to exist before it can be locked. The script itself stays writable, so an
    // unchanged text shows that the version is written first and that its failure stops the
    // replacement.
    fs::create_directories(scratch / ".versions");
    const Immutable history(scratch / ".versions");
    ai.replaceScript(library);
    EXPECT_TRUE(library.failure().has_value());
    EXPECT_EQ(library.text(), "Old words.");
    EXPECT_EQ(fileText(file("Talk.txt")), "Old words.");
    EXPECT_EQ(ai.draft(), "The draft");
    EXPECT_EQ(ai.status(), std::nullopt);
}

TEST_F(LibraryFixture, WithoutAnOpenScriptNothingIsWritten) {
    writeScript("Folder/Inside.txt", "Inside.");
    LibraryStore& library = openAt("Folder/Inside.txt");
    AIStore& ai = drafted("The draft");
    // A folder can be selected without being a script, so it is treated like no selection at all.
    // The one draft has to survive all four attempts.
    for (const std::optional<std::string>& selection : {std::optional<std::string>("Folder"), std::optional<std::string>()}) {
        library.setSelection(selection);
        ai.replaceScript(library);
        ai.appendToScript(library);
        EXPECT_EQ(fileText(file("Folder/Inside.txt")), "Inside.");
        EXPECT_EQ(ai.draft(), "The draft");
        EXPECT_EQ(ai.status(), std::nullopt);
    }
}

TEST_F(LibraryFixture, SaveAsNewMakesAUniqueTopLevelScriptAndOpensIt) {
    writeScript("Launch.txt", "Existing.");
    // The same name in a subfolder does not take the number away: only top-level names compete, so
    // "Launch" becomes "Launch 2" and not "Launch 3".
    writeScript("Folder/Launch 2.txt", "Deeper.");
    LibraryStore& library = openAt("Launch.txt");
    AIStore& ai = drafted("Launch day, les amis 🚀");
    ai.saveAsNewScript("Launch", library);
    EXPECT_EQ(library.selection(), "Launch 2.txt");
    EXPECT_EQ(fileText(file("Launch 2.txt")), "Launch day, les amis 🚀");
    EXPECT_EQ(library.text(), "Launch day, les amis 🚀");
    EXPECT_EQ(fileText(file("Launch.txt")), "Existing.");
    EXPECT_EQ(library.failure(), std::nullopt);
    EXPECT_EQ(ai.draft(), std::nullopt);
    EXPECT_EQ(ai.status(), std::nullopt);
    // The new script also has to be in the library's tree, not just on disk and selected.
    EXPECT_TRUE(LibraryTree::find("Launch 2.txt", library.items()).has_value());
}

TEST_F(LibraryFixture, SaveAsNewThatCannotCreateKeepsTheDraftAndTheOpenScript) {
    writeScript("Launch.txt", "Existing.");
    LibraryStore& library = openAt("Launch.txt");
    AIStore& ai = drafted("The draft");
    // this-> is needed because the new variable hides the method of the same name within its own
    // initializer. With the folder locked no file can be created in it, and the lock ends with the
    // test body, before the fixture is torn down.
    const Immutable root(this->root());
    ai.saveAsNewScript("New one", library);
    EXPECT_TRUE(library.failure().has_value());
    // The selection moves only after the file exists, so a failed creation leaves the old script
    // open.
    EXPECT_EQ(library.selection(), "Launch.txt");
    EXPECT_EQ(library.text(), "Existing.");
    EXPECT_FALSE(fs::exists(file("New one.txt")));
    EXPECT_EQ(ai.draft(), "The draft");
}

}  // namespace
}  // namespace quillaro::testing
