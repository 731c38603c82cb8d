/*
 * Checks how scratch names tie a temporary file to the process that made it, and that cleaning up
 * spares the files of living owners. Two helpers cut a generated name at its dots to swap or read
 * the owner part, which gives names with a dead process or a wrong start time. The second test
 * puts such names on disk beside live and ordinary ones and runs the removal.
 */
#include "quillaro/platform/ScratchFiles.h"

#include <fstream>

#include <gtest/gtest.h>

#include "LockHolder.h"
#include "ScratchFolder.h"

namespace quillaro {
namespace {

// The owner part of one of this process's scratch names, with another process id in it.
std::string withOwner(const std::string& name, const std::string& owner) {
    // Searching from size - 5 skips ".tmp". In ".B.txt.12-34.ab.tmp" (19 characters) it starts at
    // 14, finds the dot at 12, then the one at 6, so the owner is "12-34". Dots in the base name
    // do no harm, but the name must have this shape.
    const auto end = name.rfind('.', name.size() - 5);
    const auto begin = name.rfind('.', end - 1);
    return name.substr(0, begin + 1) + owner + name.substr(end);
}

std::string ownStart(const std::string& name) {
    const auto end = name.rfind('.', name.size() - 5);
    const auto begin = name.rfind('.', end - 1);
    const std::string owner = name.substr(begin + 1, end - begin - 1);
    // The start time follows the dash: "12-34" gives "34".
    return owner.substr(owner.find('-') + 1);
}

TEST(ScratchFiles, NamesCarryTheirLivingOwner) {
    const std::string name = scratch::nameFor("Intro.v2.txt");
    EXPECT_TRUE(name.starts_with(".Intro.v2.txt." + std::to_string(::getpid()) + "-")) << name;
    EXPECT_TRUE(name.ends_with(".tmp"));
    // The same base gives another name on the second call, so two writers of one file don't share
    // a scratch file.
    EXPECT_NE(name, scratch::nameFor("Intro.v2.txt"));
    EXPECT_TRUE(scratch::isScratchName(name));
    EXPECT_FALSE(scratch::isStale(name));

    // The owner gone, or its process id now another process's (another start time).
    EXPECT_TRUE(scratch::isStale(withOwner(name, std::to_string(test::endedProcess()) + "-" + ownStart(name))));
    EXPECT_TRUE(scratch::isStale(withOwner(name, std::to_string(::getpid()) + "-1")));

    // Names that aren't scratch names are never stale, whatever they look like.
    for (const std::string other : {"Intro.txt", ".hidden.tmp", ".Intro.txt.0123456789abcdef.tmp",
                                    ".Intro.txt.x-1.0123456789abcdef.tmp", "Intro.txt.1-1.0123456789abcdef.tmp"}) {
        EXPECT_FALSE(scratch::isScratchName(other)) << other;
        EXPECT_FALSE(scratch::isStale(other)) << other;
    }
}

TEST(ScratchFiles, OnlyStaleOnesAreRemoved) {
    const test::ScratchFolder folder;
    const std::string live = scratch::nameFor("A.txt");
    const std::string dead = test::staleScratchName("B.txt");
    const std::string deadFolder = test::staleScratchName("C");
    for (const std::string& name : {live, dead, std::string("A.txt"), std::string(".A.txt.0123456789abcdef.tmp")}) {
        std::ofstream(folder / name) << "x";
    }
    std::filesystem::create_directories(folder / deadFolder / "inside");
    std::ofstream(folder / deadFolder / "inside" / "f.txt") << "x";

    // The dead file and the dead folder make two; what lies inside the folder is not counted.
    EXPECT_EQ(scratch::removeStale(folder.path()), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder / dead));
    EXPECT_FALSE(std::filesystem::exists(folder / deadFolder));
    for (const std::string& name : {live, std::string("A.txt"), std::string(".A.txt.0123456789abcdef.tmp")}) {
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    }
    // A folder that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(scratch::removeStale(folder / "missing"), 0u);
}

}  // namespace
}  // namespace quillaro
