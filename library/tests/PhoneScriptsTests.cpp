/*
 * Tests the exchange of scripts with a phone in both directions: copy gathers the library's
 * scripts for the phone, and file writes the phone's scripts into the "From iPhone" folder. A
 * filed script is tied to its file by an extended attribute holding the script's id, so a new
 * title or an edit on the computer still leads back to the same file. Filing compares texts first:
 * equal text leaves the file alone, and text edited in between is kept as a version before it is
 * replaced. Each test begins with a fresh, prepared library.
 */
#include "quillaro/library/PhoneScripts.h"

#include <gtest/gtest.h>

#include "VersionTestSupport.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/library/ScriptLibrary.h"
#include "quillaro/library/VersionStore.h"

namespace quillaro {
namespace {

using testing::getfattr;
using testing::readFile;
using testing::writeFile;

// The tests read this attribute raw, which pins both its name and its stored form, upper-case UUID
// text. Changing either would cut the tie to files that were filed earlier.
constexpr const char* phoneScriptTag = "com.brennovar.cueline.phoneScript";

struct PhoneScripts : ::testing::Test {
    std::filesystem::path storage = testing::freshFolder();
    ScriptLibrary library{storage / "Scripts"};
    std::filesystem::path fromPhone = storage / "Scripts" / "From iPhone";

    void SetUp() override { library.prepare(); }

    // The default id makes repeated calls describe one and the same phone script, so filing a
    // second one with another title or text is an update. The parse result is used unchecked, so
    // an id passed in must be valid UUID text.
    PhoneScript written(const std::string& title, const std::string& text,
                        const char* id = "6BA7B810-9DAD-11D1-80B4-00C04FD430C8") {
        return {*Uuid::parse(id), title, text, Date(), std::nullopt, std::nullopt};
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    // The iterator throws if the folder doesn't exist, so call this after something has been
    // filed.
    std::vector<std::string> filedNames() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(fromPhone)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PhoneScripts, CopyGivesTheLibraryOutsideFromIPhoneWithFolderPaths) {
    writeFile(storage / "Scripts" / "A.txt", "alpha");
    writeFile(storage / "Scripts" / "Talks" / "B.txt", "beta");
    writeFile(storage / "Scripts" / "Talks" / "2024" / "C.txt", "gamma");
    writeFile(fromPhone / "P.txt", "from the phone");
    // Only the top-level "From iPhone" folder is left out of the copy; one of the same name deeper
    // down is an ordinary folder, and its script must be included.
    writeFile(storage / "Scripts" / "Talks" / "From iPhone" / "N.txt", "nested");
    // A fixed modification time lets the test check that updatedAt comes from the file. It goes
    // through from_sys because the file clock may count from another epoch than the system clock.
    std::filesystem::last_write_time(storage / "Scripts" / "A.txt",
                                     std::filesystem::file_time_type::clock::from_sys(
                                         std::chrono::sys_seconds(std::chrono::sys_days(std::chrono::year(2024) / 5 / 1))));

    const auto scripts = PhoneScriptSync::copy(library);
    ASSERT_EQ(scripts.size(), 4u);
    const struct {
        const char* title;
        const char* text;
        std::optional<std::string> folder;
    } expected[] = {{"C", "gamma", "Talks / 2024"},
                    {"N", "nested", "Talks / From iPhone"},
                    {"B", "beta", "Talks"},
                    {"A", "alpha", std::nullopt}};
    // The order is part of the check: at each level the scripts in subfolders come before the
    // folder's own files, so C in "Talks / 2024" precedes B in "Talks", and A at the top comes
    // last with no folder.
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        EXPECT_EQ(scripts[i].title, expected[i].title);
        EXPECT_EQ(scripts[i].text, expected[i].text);
        EXPECT_EQ(scripts[i].folder, expected[i].folder) << expected[i].title;
        EXPECT_TRUE(scripts[i].isFromMac());
        EXPECT_EQ(scripts[i].id.text(), scripts[i].macIdentity);
    }
    EXPECT_EQ(scripts[3].updatedAt, Date(std::chrono::sys_days(std::chrono::year(2024) / 5 / 1)));
    // The identities were made once and stay.
    EXPECT_EQ(getfattr(storage / "Scripts" / "A.txt", "com.brennovar.cueline.id"), scripts[3].macIdentity);
    // Equality covers the ids too, so the second copy has to read the stored identities back
    // instead of making new ones.
    EXPECT_EQ(PhoneScriptSync::copy(library), scripts);
}

TEST_F(PhoneScripts, FilingCreatesUpdatesAndFindsTheFile) {
    // This file takes the name that an empty title falls back to. It carries no tag, so it must
    // not be adopted as the phone's file; the script becomes "Untitled 2.txt" instead.
    writeFile(fromPhone / "Untitled.txt", "a file the user made");
    const auto first = written("", "first text");
    PhoneScriptSync::file({first}, library);
    EXPECT_EQ(filedNames(), (std::vector<std::string>{"Untitled 2.txt", "Untitled.txt"}));
    const auto file = fromPhone / "Untitled 2.txt";
    EXPECT_EQ(readFile(file), "first text");
    EXPECT_EQ(getfattr(file, phoneScriptTag), "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    EXPECT_EQ(PhoneScriptSync::identity(first.id, library), ScriptIdentity::identifier(file));
    EXPECT_EQ(PhoneScriptSync::identity(Uuid::random(), library), std::nullopt);

    // The phone renamed and changed it: the same file gets the text and keeps its name.
    PhoneScriptSync::file({written("Renamed", "second text")}, library);
    EXPECT_EQ(filedNames(), (std::vector<std::string>{"Untitled 2.txt", "Untitled.txt"}));
    EXPECT_EQ(readFile(file), "second text");
    EXPECT_EQ(getfattr(file, phoneScriptTag), "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
}

TEST_F(PhoneScripts, EditsOnTheComputerAreKeptAsAVersion) {
    PhoneScriptSync::file({written("Pitch", "phone text")}, library);
    const auto file = fromPhone / "Pitch.txt";
    const auto item = ScriptItem("From iPhone/Pitch.txt", "Pitch", ScriptItem::Kind::script);
    // Saving through the library makes the file differ from what the phone last filed. That
    // difference is what the next filing must notice and preserve.
    library.write("edited on the computer", item);
    EXPECT_EQ(getfattr(file, phoneScriptTag), "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");  // kept by the save

    PhoneScriptSync::file({written("Pitch", "newer phone text")}, library);
    EXPECT_EQ(readFile(file), "newer phone text");
    const auto store = VersionStore::alongside(library);
    auto versions = store.versions(file);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].label, "Before iPhone update");
    EXPECT_EQ(store.read(versions[0], file), "edited on the computer");
    EXPECT_EQ(store.currentIdentifier(file), std::nullopt);

    // The same text again writes nothing and saves no version, but the tag is written anew.
    testing::setfattr(file, phoneScriptTag, "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    // The modification time serves as the witness here: it would change if the text were written
    // again, whereas setting an attribute leaves it alone.
    const auto before = std::filesystem::last_write_time(file);
    PhoneScriptSync::file({written("Pitch", "newer phone text")}, library);
    EXPECT_EQ(std::filesystem::last_write_time(file), before);
    EXPECT_EQ(store.versions(file).size(), 1u);
    // Canonically equal text counts as the same.
    library.write("Cafe\u0301", item);
    // The file holds an "e" followed by a combining accent and the phone sends the single
    // precomposed letter. The bytes differ but the text is canonically equal, so the file keeps
    // its own bytes.
    PhoneScriptSync::file({written("Pitch", "Caf\u00e9")}, library);
    EXPECT_EQ(readFile(file), "Cafe\u0301");
}

TEST_F(PhoneScripts, ScriptsFromTheComputerAreNeverFiledBack) {
    auto fromMac = written("Mac", "text");
    // A set macIdentity marks the script as coming from the computer. Filing must skip it, and
    // must not even create the folder for it.
    fromMac.macIdentity = "0E984725-C51C-4BF4-9960-E1C80E27ABA0";
    PhoneScriptSync::file({fromMac}, library);
    EXPECT_FALSE(std::filesystem::exists(fromPhone));
}

TEST_F(PhoneScripts, AFileMovedOutIsFiledAgainAndNamesStayInsideTheFolder) {
    // Used as a plain path, this title would climb out of "Scripts/From iPhone" by two levels and
    // land in storage / "Escape". It has to become a single file name inside the folder.
    PhoneScriptSync::file({written("../../Escape/x", "text")}, library);
    const auto names = filedNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(storage / "Escape"));
    // A rename keeps the attribute, so the moved file still carries the phone's id. The lookup
    // must ignore it outside the folder: the next filing creates a new file, and identity leads to
    // that one.
    std::filesystem::rename(fromPhone / names[0], storage / "Scripts" / "Moved.txt");
    PhoneScriptSync::file({written("../../Escape/x", "text")}, library);
    EXPECT_EQ(filedNames().size(), 1u);
    EXPECT_EQ(PhoneScriptSync::identity(*Uuid::parse("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"), library),
              ScriptIdentity::identifier(fromPhone / filedNames()[0]));
}

TEST_F(PhoneScripts, TheFolderIsCreatedUnderItsExactName) {
    // Needs a case-sensitive file system, where the two spellings are separate folders. Otherwise
    // the script would land in this one and the emptiness check would fail.
    std::filesystem::create_directories(storage / "Scripts" / "from iphone");
    PhoneScriptSync::file({written("Pitch", "text")}, library);
    EXPECT_TRUE(std::filesystem::exists(fromPhone / "Pitch.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(storage / "Scripts" / "from iphone"));
}

}  // namespace
}  // namespace quillaro
