/*
 * Checks how a script gets its identity: a UUID kept in an extended attribute of the file, made
 * the first time ScriptIdentity::identifier is asked for it and read back from then on.
 * ScriptIdentity::existing only looks, while idTag reads the same attribute with an outside tool,
 * so what the code returns can be compared with what is on disk.
 */
#include "quillaro/library/ScriptIdentity.h"

#include <gtest/gtest.h>

#include "ScriptLibraryTestSupport.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {
namespace {

using namespace disktest;

TEST(ScriptIdentity, MadeOnceKeptInTheTagAndCarriedByRenamesAndMoves) {
    ScratchLibrary dir;
    const auto library = dir.library();
    const auto item = library.createScript("Intro", std::nullopt);
    const auto file = library.url(item.id);
    EXPECT_FALSE(ScriptIdentity::existing(file));
    EXPECT_FALSE(idTag(file));

    // This first call writes the tag. The second call below has to find that tag, not make another
    // UUID.
    const std::string identity = ScriptIdentity::identifier(file);
    EXPECT_EQ(Uuid::canonical(identity), identity);  // canonical, upper case
    EXPECT_EQ(ScriptIdentity::identifier(file), identity);
    EXPECT_EQ(idTag(file), identity);

    const auto renamed = library.rename(item, "Opening");
    library.createFolder("Talks", std::nullopt);
    const auto moved = library.move(renamed, "Talks");
    EXPECT_EQ(moved.id, "Talks/Opening.txt");
    EXPECT_EQ(ScriptIdentity::identifier(library.url(moved.id)), identity);
}

TEST(ScriptIdentity, OnlyCanonicalUuidsAreAccepted) {
    ScratchLibrary dir;
    const auto file = dir.root() / "Intro.txt";
    writeFile(file, "");

    // Lower case is a valid spelling of a UUID, so this tag is accepted and only its form changes.
    ASSERT_TRUE(setfattr(file, "user.com.brennovar.cueline.id", "6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
    EXPECT_EQ(ScriptIdentity::identifier(file), "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");

    // A crafted tag would name a version folder outside ".versions": it is no identity at all.
    for (const char* crafted : {"../../x", "/etc", "..", "6BA7B810-9DAD-11D1-80B4-00C04FD430C8/../..", "x"}) {
        ASSERT_TRUE(setfattr(file, "user.com.brennovar.cueline.id", crafted));
        EXPECT_FALSE(ScriptIdentity::existing(file)) << crafted;
        const std::string identity = ScriptIdentity::identifier(file);
        EXPECT_EQ(Uuid::canonical(identity), identity) << crafted;
        EXPECT_EQ(idTag(file), identity);  // the crafted value is replaced
        const auto versions = dir.folder() / ".versions";
        // lexically_normal folds any "..", so the parent is ".versions" only if the identity is
        // one plain path component.
        EXPECT_EQ((versions / identity).lexically_normal().parent_path(), versions);
    }
}

TEST(ScriptIdentity, AFileThatCannotBeTaggedGetsANewIdentityEachTime) {
    ScratchLibrary dir;
    const auto missing = dir.root() / "missing.txt";
    // With no file there is nowhere to keep a tag: the caller still gets a valid UUID, but can't
    // expect the same one twice.
    const auto first = ScriptIdentity::identifier(missing);
    EXPECT_NE(ScriptIdentity::identifier(missing), first);
    EXPECT_TRUE(Uuid::parse(first));
}

}  // namespace
}  // namespace quillaro
