#include "quillaro/platform/FileLock.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "quillaro/platform/FileError.h"

#include "LockHolder.h"
#include "ScratchFolder.h"

namespace quillaro {
namespace {

TEST(FileLock, ProcessesTakeTurnsAndACrashedHolderLetsGo) {
    const test::ScratchFolder scratch;
    const auto file = scratch / "deep" / "library.lock";  // made with its folders
    test::LockHolder holder(file);
    ASSERT_TRUE(holder.started());
    EXPECT_FALSE(FileLock::tryLock(file).has_value());

    holder.kill();
    EXPECT_TRUE(FileLock::tryLock(file).has_value());
}

TEST(FileLock, AThreadTakesItsOwnLockAgainButOtherThreadsWait) {
    const test::ScratchFolder scratch;
    const auto file = scratch / "library.lock";
    std::atomic<bool> otherGotIt{false};
    {
        const FileLock outer(file);
        {
            const FileLock inner(file);  // would wait for ever if it were a lock of its own
            EXPECT_TRUE(FileLock::tryLock(file).has_value());
        }
        // The inner holder's end keeps the outer one's lock.
        std::thread([&] { otherGotIt = FileLock::tryLock(file).has_value(); }).join();
        EXPECT_FALSE(otherGotIt);
    }
    std::thread([&] { otherGotIt = FileLock::tryLock(file).has_value(); }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(FileLock, ALockFileThatCantBeMadeFails) {
    const test::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "folder");
    EXPECT_THROW(FileLock{scratch / "folder"}, FileError);  // a folder is no lock file
    EXPECT_FALSE(FileLock::tryLock(scratch / "folder").has_value());
}

}  // namespace
}  // namespace quillaro
