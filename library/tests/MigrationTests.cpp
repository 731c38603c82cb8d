/*
 * Exercises moving a user's data and preferences from an earlier app name to the current one. The
 * fixture points the data and preferences places into a fresh folder, so each test starts with an
 * empty tree and its own defaults. A test seeds files under the earlier name, runs a migration,
 * then reads the flags in the defaults and the files on disk. The flags make a migration a
 * one-time step per user, while StorageMigrations adds a once-per-process guard on top.
 */
#include "quillaro/library/Migrations.h"

#include <gtest/gtest.h>

#include "VersionTestSupport.h"

namespace quillaro {
namespace {

using testing::readFile;
using testing::writeFile;

// Members are initialized in declaration order and build on each other: places needs root, and
// both defaults and earlierPreferences need places. Reordering them would read a member before it
// is set.
struct Migrations : ::testing::Test {
    std::filesystem::path root = testing::freshFolder();
    MigrationPlaces places{root / "data", root / "config" / "quillaro"};
    UserDefaults defaults{places.preferencesFolder, std::string(UserDefaults::standardDomain)};
    std::filesystem::path earlierPreferences = places.preferencesFolder / "com.brennovar.cueline.json";

    void runRename() {
        RenameMigration::runIfNeeded("Cueline", "Quillaro", "com.brennovar.cueline", defaults, places);
    }
};

TEST_F(Migrations, ContainerMigrationOnlyRecordsItsFlag) {
    ContainerMigration::runIfNeeded("com.brennovar.cueline", defaults);
    EXPECT_EQ(defaults.boolValue("migratedOutOfContainer"), true);
    // A size of one shows that the flag is the sole entry written, so no preferences came along
    // with it.
    EXPECT_EQ(defaults.dictionary().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(places.dataHome));
}

TEST_F(Migrations, RenameBringsDataAndMissingPreferences) {
    writeFile(places.dataHome / "Cueline" / "Scripts" / "Intro.txt", "old intro");
    writeFile(places.dataHome / "Cueline" / "library.sqlite", "index");
    // Scripts exists on both sides, so the folders have to be merged file by file: Intro.txt must
    // arrive beside New.txt instead of the whole folder counting as a clash.
    writeFile(places.dataHome / "Quillaro" / "Scripts" / "New.txt", "new");
    writeFile(places.dataHome / "Quillaro" / "library.sqlite", "current index");
    writeFile(earlierPreferences, R"({"editorTextSize": 18, "appearance": "dark", "recordingMode": "camera"})");
    defaults.set("appearance", "light");

    runRename();

    EXPECT_EQ(defaults.boolValue("adoptedShippingName"), true);
    EXPECT_EQ(defaults.integerValue("editorTextSize"), 18);
    EXPECT_EQ(defaults.stringValue("appearance"), "light");  // the current value wins
    EXPECT_EQ(defaults.stringValue("recordingMode"), "camera");
    EXPECT_EQ(readFile(places.dataHome / "Quillaro" / "Scripts" / "Intro.txt"), "old intro");
    EXPECT_EQ(readFile(places.dataHome / "Quillaro" / "Scripts" / "New.txt"), "new");
    // What clashes stays where it was; nothing is overwritten.
    EXPECT_EQ(readFile(places.dataHome / "Quillaro" / "library.sqlite"), "current index");
    EXPECT_EQ(readFile(places.dataHome / "Cueline" / "library.sqlite"), "index");
    EXPECT_TRUE(std::filesystem::exists(earlierPreferences));
}

TEST_F(Migrations, RenameRunsOncePerUser) {
    runRename();
    EXPECT_EQ(defaults.boolValue("adoptedShippingName"), true);
    EXPECT_FALSE(std::filesystem::exists(places.dataHome / "Quillaro"));  // nothing to bring

    // The first run set its flag although there was nothing to bring, so data turning up later
    // under the earlier name must be left alone.
    writeFile(places.dataHome / "Cueline" / "Scripts" / "Late.txt", "late");
    writeFile(earlierPreferences, R"({"editorTextSize": 18})");
    runRename();
    EXPECT_FALSE(std::filesystem::exists(places.dataHome / "Quillaro"));
    EXPECT_FALSE(defaults.contains("editorTextSize"));
}

TEST_F(Migrations, UnreadableEarlierPreferencesCopyNothingButDataStillMoves) {
    for (const char* text : {"[1, 2]", "not json"}) {
        // The flag set in the previous round would stop this one before the new text was read.
        defaults.remove("adoptedShippingName");
        writeFile(earlierPreferences, text);
        // The first three characters give each round its own file name, "[1,.txt" and then
        // "not.txt", so a file moved in round one can't satisfy the check in round two.
        writeFile(places.dataHome / "Cueline" / (std::string(text).substr(0, 3) + ".txt"), "x");
        runRename();
        EXPECT_EQ(defaults.dictionary(), Json({{"adoptedShippingName", true}})) << text;
        EXPECT_TRUE(std::filesystem::exists(places.dataHome / "Quillaro" / (std::string(text).substr(0, 3) + ".txt")));
    }
}

TEST_F(Migrations, RunOncePerProcessAndOnlyUnderTheShippingName) {
    StorageMigrations custom;
    // Under a folder name other than the default neither migration may run, so not even a flag is
    // written. The later call on another object must still do its work.
    custom.runIfNeeded(StorageFolder("Quillaro Dev"), defaults, places);
    EXPECT_TRUE(defaults.dictionary().empty());

    writeFile(places.dataHome / "Cueline" / "Scripts" / "Intro.txt", "old intro");
    StorageMigrations migrations;
    migrations.runIfNeeded(StorageFolder(), defaults, places);
    EXPECT_EQ(defaults.boolValue("migratedOutOfContainer"), true);
    EXPECT_EQ(defaults.boolValue("adoptedShippingName"), true);
    EXPECT_TRUE(std::filesystem::exists(places.dataHome / "Quillaro" / "Scripts" / "Intro.txt"));

    // A second call in the same process does nothing, even with the flags gone.
    defaults.remove("migratedOutOfContainer");
    defaults.remove("adoptedShippingName");
    writeFile(places.dataHome / "Cueline" / "Scripts" / "Late.txt", "late");
    migrations.runIfNeeded(StorageFolder(), defaults, places);
    EXPECT_TRUE(defaults.dictionary().empty());
    EXPECT_FALSE(std::filesystem::exists(places.dataHome / "Quillaro" / "Scripts" / "Late.txt"));
}

}  // namespace
}  // namespace quillaro
