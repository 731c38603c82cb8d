/*
 * Checks the tags kept in extended attributes of files: writing, replacing, removing, and what
 * counts as no value. The getfattr and setfattr helpers look at the same attributes from outside
 * the tag functions. They take the full name with user. in front, which fileTagName leaves out.
 * Failures show as false or an empty result, not as exceptions.
 */
#include "quillaro/library/FileTags.h"

#include <gtest/gtest.h>

#include "ScriptLibraryTestSupport.h"

namespace quillaro {
namespace {

using namespace disktest;

TEST(FileTags, TagsAreUserAttributesUnderTheSystemPrefix) {
    ScratchLibrary dir;
    const auto file = dir.root() / "take.mov";
    writeFile(file, "");
    for (auto key : {fileTagKey::id, fileTagKey::script, fileTagKey::chapter, fileTagKey::chapterMarks,
                     fileTagKey::phoneTake, fileTagKey::originals, fileTagKey::phoneScript}) {
        EXPECT_FALSE(readFileTag(file, fileTagName(key))) << key;
    }
    EXPECT_EQ(fileTagName(fileTagKey::phoneTake), "com.brennovar.cueline.phone-take");
    EXPECT_TRUE(writeFileTag(file, fileTagName(fileTagKey::chapter), "Kapitel “Eins”"));
    EXPECT_EQ(getfattr(file, "user.com.brennovar.cueline.chapter"), "Kapitel “Eins”");
    EXPECT_EQ(readFileTag(file, fileTagName(fileTagKey::chapter)), "Kapitel “Eins”");
    EXPECT_TRUE(writeFileTag(file, fileTagName(fileTagKey::chapter), "Two"));
    EXPECT_EQ(readFileTag(file, fileTagName(fileTagKey::chapter)), "Two");
    removeFileTag(file, fileTagName(fileTagKey::chapter));
    EXPECT_FALSE(getfattr(file, "user.com.brennovar.cueline.chapter"));
    removeFileTag(file, fileTagName(fileTagKey::chapter));  // absent: silent
    EXPECT_FALSE(readFileTag(file, fileTagName(fileTagKey::chapter)));
}

TEST(FileTags, EmptyMissingAndForeignValuesReadAsNothing) {
    ScratchLibrary dir;
    const auto file = dir.root() / "a.txt";
    writeFile(file, "");
    // Storing an empty value succeeds and leaves the attribute on the file, yet reading gives
    // nothing, so readFileTag doesn't tell empty from absent.
    EXPECT_TRUE(writeFileTag(file, fileTagName("id"), ""));
    EXPECT_EQ(getfattr(file, "user.com.brennovar.cueline.id"), "");
    EXPECT_FALSE(readFileTag(file, fileTagName("id")));

    ASSERT_TRUE(setfattr(file, "user.com.brennovar.cueline.script", "0xff41c0af"));  // not UTF-8
    EXPECT_FALSE(readFileTag(file, fileTagName("script")));
    // The rule holds both ways: bytes that aren't UTF-8 are ignored when read and refused when
    // written.
    EXPECT_FALSE(writeFileTag(file, fileTagName("script"), "\xff"));

    const auto missing = dir.root() / "missing.txt";
    EXPECT_FALSE(writeFileTag(missing, fileTagName("id"), "X"));
    EXPECT_FALSE(readFileTag(missing, fileTagName("id")));
    removeFileTag(missing, fileTagName("id"));
    EXPECT_FALSE(writeFileTag({}, fileTagName("id"), "X"));
}

TEST(FileTags, TagsFollowLinksAndTravelWithRenames) {
    ScratchLibrary dir;
    const auto file = dir.root() / "a.txt";
    writeFile(file, "");
    std::filesystem::create_symlink(file, dir.root() / "link.txt");
    // The write goes through the link to the file it points to. The attribute belongs to that
    // file, not to its name, so it survives the rename into another folder.
    EXPECT_TRUE(writeFileTag(dir.root() / "link.txt", fileTagName("id"), "X"));
    EXPECT_EQ(idTag(file), "X");
    std::filesystem::create_directory(dir.root() / "Talks");
    std::filesystem::rename(file, dir.root() / "Talks" / "b.txt");
    EXPECT_EQ(readFileTag(dir.root() / "Talks" / "b.txt", fileTagName("id")), "X");
}

}  // namespace
}  // namespace quillaro
