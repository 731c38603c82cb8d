/*
 * Plants the debris of an interrupted snapshot in a version folder, then checks what recovery does
 * with it. Asking the store for versions gives orphaned texts a row and deletes what is stale, and
 * a writer's tidy-up does the deleting without a listing. Scratch files of a live process survive
 * both, and the label file survives while another process holds the library lock.
 */
#include <gtest/gtest.h>

#include "LockHolder.h"
#include "VersionTestSupport.h"
#include "quillaro/library/LibraryLock.h"
#include "quillaro/library/LibraryWriter.h"
#include "quillaro/library/ScriptIdentity.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;

// What a writer killed in the middle of a snapshot leaves in a script's version folder: a
// scratch file, a version file without its row, and its label beside it.
struct Leftovers : ::testing::Test {
    fs::path storage = testing::freshFolder();
    fs::path script = storage / "Scripts" / "Talk.txt";
    VersionStore store{storage / ".versions"};
    fs::path folder;

    // The script is written before its identifier is requested, since the identity belongs to the
    // file and names the version folder. Five entries end up in that folder.
    void SetUp() override {
        testing::writeFile(script, "now");
        folder = store.root / ScriptIdentity::identifier(script);
        testing::writeFile(folder / "1700000000000.txt", "kept text");
        testing::writeFile(folder / "1700000000000.txt.label", "Before — tightened the intro");
        testing::writeFile(folder / "1700000001000.txt", "older build");
        testing::writeFile(folder / test::staleScratchName("snapshot"), "half");
        testing::writeFile(folder / scratch::nameFor("snapshot"), "a live writer's");
    }
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& e : fs::directory_iterator(folder)) all.push_back(e.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    }
    // Not a plain read: asking for versions also indexes and tidies the folder, so calling this
    // before or after names() matters.
    std::vector<std::string> labels() const {
        std::vector<std::string> all;
        for (const auto& v : store.versions(script)) all.push_back(v.label);
        return all;
    }
};

TEST_F(Leftovers, TheListingIndexesAVersionWithItsOwnLabelAndTidiesUp) {
    // Newest first: 1700000001000 has no label file and falls back to "Saved".
    EXPECT_EQ(labels(), (std::vector<std::string>{"Saved", "Before — tightened the intro"}));
    const auto left = names();
    ASSERT_EQ(left.size(), 3u);
    // Sorting puts the scratch file first because '.' orders before '1'.
    EXPECT_TRUE(left[0].starts_with(".snapshot." + std::to_string(::getpid()) + "-")) << "a live owner's stays";
    EXPECT_EQ(left[1], "1700000000000.txt");
    EXPECT_EQ(left[2], "1700000001000.txt");
}

TEST_F(Leftovers, WhileSomeoneWritesOnlyWhatIsSurelyStaleGoes) {
    test::LockHolder writer(LibraryLock::file(store));
    ASSERT_TRUE(writer.started());
    EXPECT_EQ(labels(), (std::vector<std::string>{"Saved", "Before — tightened the intro"}));
    // Five entries less the dead writer's scratch file.
    EXPECT_EQ(names().size(), 4u) << "the label stays for the writer that holds the lock";

    // The holder must be gone before the tidy-up, or the label file would stay and four names
    // remain.
    writer.kill();
    LibraryWriter{ScriptLibrary(storage / "Scripts"), store}.removeStaleScratchFiles();
    EXPECT_EQ(names().size(), 3u);
    // The label now has to come from the index, its file being gone.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Saved", "Before — tightened the intro"}));
}

TEST_F(Leftovers, StartUpTidiesTheLibraryToo) {
    const fs::path root = storage / "Scripts";
    testing::writeFile(root / "Talks" / test::staleScratchName("Intro.txt"), "half");
    testing::writeFile(root / test::staleScratchName("Talk.txt"), "half");
    // A stale scratch entry can be a folder as well as a file.
    fs::create_directories(root / test::staleScratchName("Moved"));
    testing::writeFile(root / "Talks" / ".notes.tmp", "someone else's");
    LibraryWriter{ScriptLibrary(root), store}.removeStaleScratchFiles();

    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(root)) left.push_back(fs::relative(e.path(), root).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Talk.txt", "Talks", "Talks/.notes.tmp"}));
    EXPECT_EQ(names().size(), 3u) << "the history's stale scratch file and the label went, the live one stayed";
}

}  // namespace
}  // namespace quillaro
