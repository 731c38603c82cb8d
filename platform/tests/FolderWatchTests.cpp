#include "quillaro/platform/FolderWatch.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <poll.h>

#include <gtest/gtest.h>

#include "FilesScratch.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using testing::writeFile;

// The changes that arrive within a moment: events of one step come in together.
std::size_t changesSoon(FolderWatch& watch) {
    pollfd ready{watch.descriptor(), POLLIN, 0};
    if (::poll(&ready, 1, 200) <= 0) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return watch.readChanges();
}

TEST(FolderWatch, SeesChangesAtEveryDepthFoldersMadeLaterIncluded) {
    ScratchFolder dir;
    fs::create_directories(dir / "a" / "b");
    FolderWatch watch(dir.path());
    EXPECT_EQ(watch.watchedFolders(), 3u);

    writeFile(dir / "a" / "b" / "deep.txt", "x");
    EXPECT_GT(changesSoon(watch), 0u);

    fs::create_directories(dir / "new");
    EXPECT_GT(changesSoon(watch), 0u);
    writeFile(dir / "new" / "inside.txt", "x");
    EXPECT_GT(changesSoon(watch), 0u);

    // A tree moved in from elsewhere is watched throughout.
    ScratchFolder elsewhere;
    fs::create_directories(elsewhere / "moved" / "inner");
    fs::rename(elsewhere / "moved", dir / "moved");
    EXPECT_GT(changesSoon(watch), 0u);
    writeFile(dir / "moved" / "inner" / "later.txt", "x");
    EXPECT_GT(changesSoon(watch), 0u);

    // A folder moved out is no longer watched.
    fs::rename(dir / "moved", elsewhere / "out");
    EXPECT_GT(changesSoon(watch), 0u);
    writeFile(elsewhere / "out" / "inner" / "gone.txt", "x");
    EXPECT_EQ(changesSoon(watch), 0u);
    EXPECT_EQ(watch.watchedFolders(), 4u);
}

TEST(FolderWatch, LeavesOutHiddenEntriesAndNeverFollowsLinks) {
    ScratchFolder dir, outside;
    fs::create_directories(dir / ".hidden");
    fs::create_directory_symlink(outside.path(), dir / "link");
    FolderWatch watch(dir.path());
    EXPECT_EQ(watch.watchedFolders(), 1u);

    writeFile(dir / ".scratch.tmp", "x");
    writeFile(dir / ".hidden" / "inside.txt", "x");
    writeFile(outside / "through the link.txt", "x");
    EXPECT_EQ(changesSoon(watch), 0u);

    // A hidden scratch file renamed into place is a change under its visible name.
    fs::rename(dir / ".scratch.tmp", dir / "Talk.txt");
    EXPECT_GT(changesSoon(watch), 0u);
}

TEST(FolderWatch, ALostQueueCountsAsAChangeAndWatchesTheTreeAgain) {
    ScratchFolder dir;
    FolderWatch watch(dir.path());
    // More events than the kernel queues (fs.inotify.max_queued_events, 16384 by default), and
    // folders among them.
    for (int i = 0; i < 20000; ++i) writeFile(dir / ("f" + std::to_string(i)), "");
    for (int i = 0; i < 3; ++i) fs::create_directories(dir / ("folder" + std::to_string(i)));
    EXPECT_GT(watch.readChanges(), 0u);
    EXPECT_EQ(watch.watchedFolders(), 4u);
    writeFile(dir / "folder2" / "inside.txt", "x");
    EXPECT_GT(changesSoon(watch), 0u);
}

TEST(FolderWatch, AMissingFolderCantBeWatched) {
    ScratchFolder dir;
    EXPECT_THROW(FolderWatch(dir / "missing"), FolderWatchError);
}

}  // namespace
}  // namespace quillaro
