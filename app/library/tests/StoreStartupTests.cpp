/*
 * Starts stores over libraries in known states and checks what the start leaves on disk, in the
 * selection and in the settings. Scripts and settings keys have to be in place before the store is
 * opened, because it picks or creates its script while starting. The tables clear the library
 * before each case, which also closes the last store; the settings outlive that, so each case sets
 * or removes the keys it depends on.
 */
#include <set>

#include "StoreTestSupport.h"
#include "quillaro/librarybrowser/LibraryTexts.h"

namespace quillaro::testing {
namespace {

using StartupTest = StoreFixture;

// Folders and hidden files are listed too, so comparing the whole set also catches anything extra
// that a start leaves behind.
std::set<std::string> filesUnder(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.insert(fs::relative(entry.path(), folder).string());
    }
    return names;
}

TEST_F(StartupTest, TheWelcomeTextIsFiveParagraphsOf592Bytes) {
    EXPECT_EQ(texts::welcomeText.size(), 592u);
    EXPECT_FALSE(texts::welcomeText.ends_with('\n'));
    EXPECT_NE(texts::welcomeText.find("on this computer and never uploaded"), std::string_view::npos);
}

TEST_F(StartupTest, FirstStartsFillAnEmptyLibraryOnce) {
    struct Case {
        std::string name;
        std::map<std::string, std::string> scripts;  // before the start
        std::optional<std::string> legacy;
        std::map<std::string, std::string> after;  // every file after the start, byte for byte
        std::optional<std::string> selection;
        bool legacyKept;
    };
    const std::string welcome(texts::welcomeText);
    // An earlier text is moved only into an empty library, byte for byte with its blanks, and then
    // its key is removed. One of blanks alone counts as no text: the welcome script is made and
    // the key stays.
    const std::vector<Case> cases = {
        {"empty, nothing earlier", {}, std::nullopt, {{"Welcome.txt", welcome}}, "Welcome.txt", false},
        {"empty, an earlier text of blanks", {}, " \n\t\n ", {{"Welcome.txt", welcome}}, "Welcome.txt", true},
        {"empty, an earlier text", {}, "  My talk\n\n", {{"My Script.txt", "  My talk\n\n"}}, "My Script.txt", false},
        {"not empty", {{"Talk.txt", "talk"}}, "earlier", {{"Talk.txt", "talk"}}, "Talk.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLibrary();
        for (const auto& [id, text] : c.scripts) writeScript(id, text);
        defaults.remove(LibraryStore::lastOpenScriptKey);
        if (c.legacy) defaults.set(LibraryStore::legacyScriptKey, *c.legacy);
        else defaults.remove(LibraryStore::legacyScriptKey);

        auto& store = open();

        std::set<std::string> expectedNames;
        for (const auto& [id, text] : c.after) {
            expectedNames.insert(id);
            EXPECT_EQ(fileText(file(id)), text) << id;
        }
        EXPECT_EQ(filesUnder(root()), expectedNames);
        EXPECT_EQ(store.selection(), c.selection);
        EXPECT_EQ(store.text(), c.after.at(*c.selection));
        EXPECT_EQ(defaults.stringValue(LibraryStore::lastOpenScriptKey), c.selection);
        EXPECT_EQ(defaults.contains(LibraryStore::legacyScriptKey), c.legacyKept);
        EXPECT_EQ(store.failure(), std::nullopt);
    }
}

TEST_F(StartupTest, AnEmptiedLibraryGetsTheWelcomeScriptAgain) {
    auto& first = open();
    first.deleteItem(*first.selectedItem());
    ASSERT_TRUE(first.items().empty());
    // open() destroys the first store before making this one, so `first` can't be used from here
    // on.
    auto& second = open();
    EXPECT_EQ(second.selection(), "Welcome.txt");
    EXPECT_EQ(fileText(file("Welcome.txt")), texts::welcomeText);
}

TEST_F(StartupTest, TheRememberedScriptOpensUnlessItIsGoneOrAFolder) {
    // The three fallbacks open Talks/Intro.txt although Notes.txt lies at the top level, so the
    // start reaches the folder's script first. "../outside.txt" names nothing in the library and
    // falls back like a deleted script.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Notes.txt", "Notes.txt"},
        {"Talks", "Talks/Intro.txt"},
        {"Deleted.txt", "Talks/Intro.txt"},
        {"../outside.txt", "Talks/Intro.txt"},
    };
    for (const auto& [remembered, opened] : cases) {
        SCOPED_TRACE(remembered);
        clearLibrary();
        writeScript("Notes.txt", "notes");
        writeScript("Talks/Intro.txt", "intro");
        auto& store = openAt(remembered);
        EXPECT_EQ(store.selection(), opened);
        EXPECT_EQ(store.text(), fileText(file(opened)));
    }
}

}  // namespace
}  // namespace quillaro::testing
