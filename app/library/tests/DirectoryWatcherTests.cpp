/*
 * Tests the watcher's batching with two clocks: file changes arrive through the event loop in real
 * time, while the delay runs on a ManualTimeline that moves only when told. The batching tests
 * therefore wait until a change has put a sleep on the timeline, and then advance it.
 */
#include "StoreTestSupport.h"
#include "quillaro/librarybrowser/DirectoryWatcher.h"

namespace quillaro::testing {
namespace {

// One call per batch, half a second after the batch's first change, whatever came meanwhile.
TEST(DirectoryWatcher, CallsOncePerBatchHalfASecondAfterItsFirstChange) {
    application();
    ScratchFolder dir;
    const auto clock = std::make_shared<ManualTimeline>();
    int calls = 0;
    DirectoryWatcher watcher([&] { ++calls; }, clock);
    watcher.start(dir.path());
    ASSERT_TRUE(watcher.isWatching());

    writeText(dir / "one.txt", "1");
    ASSERT_TRUE(waitUntil([&] { return clock->pending() == 1; }));
    clock->advanceSeconds(0.3);
    writeText(dir / "two.txt", "2");
    spin(std::chrono::milliseconds(100));
    // The second change joins the open batch and starts no second sleep.
    EXPECT_EQ(clock->pending(), 1u);
    // 0.3 + 0.19 = 0.49 seconds since the first change, so no call yet; the next 0.01 completes
    // the half second.
    clock->advanceSeconds(0.19);
    EXPECT_EQ(calls, 0);
    clock->advanceSeconds(0.01);
    EXPECT_EQ(calls, 1);

    writeText(dir / "three.txt", "3");
    ASSERT_TRUE(waitUntil([&] { return clock->pending() == 1; }));
    clock->advanceSeconds(0.5);
    EXPECT_EQ(calls, 2);
}

TEST(DirectoryWatcher, ARestartDropsTheBatchOfTheEarlierFolder) {
    application();
    ScratchFolder first, second;
    const auto clock = std::make_shared<ManualTimeline>();
    int calls = 0;
    DirectoryWatcher watcher([&] { ++calls; }, clock);
    watcher.start(first.path());
    writeText(first / "one.txt", "1");
    ASSERT_TRUE(waitUntil([&] { return clock->pending() == 1; }));
    watcher.start(second.path());
    writeText(first / "two.txt", "2");
    spin(std::chrono::milliseconds(100));
    // Longer than the half second of the first folder's batch, so its sleep runs out here without
    // a call, and the count of pending sleeps below is the second folder's alone.
    clock->advanceSeconds(1);
    EXPECT_EQ(calls, 0);
    writeText(second / "one.txt", "1");
    ASSERT_TRUE(waitUntil([&] { return clock->pending() == 1; }));
    clock->advanceSeconds(0.5);
    EXPECT_EQ(calls, 1);
}

TEST(DirectoryWatcher, AFolderThatIsMissingIsNotWatched) {
    ScratchFolder dir;
    DirectoryWatcher watcher([] {}, std::make_shared<ManualTimeline>());
    watcher.start(dir / "missing");
    EXPECT_FALSE(watcher.isWatching());
}

}  // namespace
}  // namespace quillaro::testing
