/*
 * Writes, reads and removes attributes through the xattr functions on real files, with the
 * getfattr tool as an outside view of what reached the disk. Callers pass bare names; on disk they
 * carry a "user." prefix. The files live in a ScratchFolder, so the scratch disk has to support
 * such attributes.
 */
#include "quillaro/platform/ExtendedAttributes.h"

#include <gtest/gtest.h>

#include "DiskTools.h"
#include "FilesScratch.h"

namespace quillaro {
namespace {

using testing::ScratchFolder;

TEST(ExtendedAttributes, WritesInTheUserNamespaceAsGetfattrSeesIt) {
    ScratchFolder dir;
    const auto file = dir / "Intro.txt";
    testing::writeFile(file, "text");
    EXPECT_TRUE(xattr::set(file, "com.brennovar.cueline.id", "6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
    EXPECT_EQ(test::getfattr(file, "user.com.brennovar.cueline.id"), "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    EXPECT_EQ(xattr::get(file, "com.brennovar.cueline.id"), "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");

    xattr::remove(file, "com.brennovar.cueline.id");
    EXPECT_FALSE(test::getfattr(file, "user.com.brennovar.cueline.id"));
    EXPECT_FALSE(xattr::get(file, "com.brennovar.cueline.id"));
}

TEST(ExtendedAttributes, AbsentEmptyAndMissingReadAsNothing) {
    ScratchFolder dir;
    const auto file = dir / "a.txt";
    testing::writeFile(file, "");
    EXPECT_FALSE(xattr::get(file, "never"));
    EXPECT_TRUE(xattr::set(file, "empty", ""));
    EXPECT_EQ(test::getfattr(file, "user.empty"), "");  // the attribute exists, with no bytes
    // getfattr has just shown that the attribute exists, so get reports an empty value the same
    // way as an absent one, and callers can't tell them apart.
    EXPECT_FALSE(xattr::get(file, "empty"));

    const auto missing = dir / "missing.txt";
    EXPECT_FALSE(xattr::set(missing, "k", "v"));
    EXPECT_FALSE(xattr::get(missing, "k"));
    // Nothing is returned to check: these two removals pass as long as neither throws, first for a
    // missing file, then for an absent name.
    xattr::remove(missing, "k");
    xattr::remove(file, "never");
}

TEST(ExtendedAttributes, FollowsSymbolicLinksAndKeepsRawBytes) {
    ScratchFolder dir;
    const auto file = dir / "target.txt";
    testing::writeFile(file, "");
    std::filesystem::create_symlink(file, dir / "link.txt");
    // The explicit length 3 keeps the zero byte; from the literal alone the string would end after
    // its first byte.
    EXPECT_TRUE(xattr::set(dir / "link.txt", "k", std::string("\xff\x00z", 3)));
    EXPECT_EQ(xattr::get(file, "k"), std::string("\xff\x00z", 3));
}

TEST(ExtendedAttributes, ValuesOfEveryLengthReadWhole) {
    ScratchFolder dir;
    const auto file = dir / "take.mov";
    testing::writeFile(file, "");
    // Around the size read in one call, and well past it (a take's chapter marks).
    for (const std::size_t length : {1, 511, 512, 513, 3000}) {
        const std::string value(length, 'm');
        // Every round overwrites the same attribute, so a longer value also has to replace a
        // shorter one completely.
        EXPECT_TRUE(xattr::set(file, "marks", value));
        EXPECT_EQ(xattr::get(file, "marks"), value) << length;
    }
}

}  // namespace
}  // namespace quillaro
