/*
 * Drives LibraryWriter on a scratch library: make a script file, take a target for it, change or
 * snapshot through that target, then compare the file, its versions and the current marker. A
 * target pairs an item with an optional identity, which finds the file again after a move. A
 * change hands the file's present text to an edit function, can keep that text as a version and
 * can mark a version as current. Some tests alter files behind the writer's back, as other
 * programs would.
 */
#include "quillaro/library/LibraryWriter.h"

#include <gtest/gtest.h>

#include "ScriptLibraryTestSupport.h"
#include "quillaro/library/ScriptIdentity.h"

namespace quillaro {
namespace {

using disktest::readFile;
using disktest::ScratchLibrary;
using disktest::writeFile;

struct Writing : ::testing::Test {
    // Must stay declared before writer, whose initializer asks it for the library: members are
    // built in this order.
    ScratchLibrary scratch;
    LibraryWriter writer{scratch.library(), VersionStore::alongside(scratch.library())};

    // Writes straight to disk, past the writer, so it also serves to put a file in place from
    // outside. The item's id is the path relative to the root, with .txt; its name goes without.
    ScriptItem script(const std::string& name, const std::string& text) {
        writeFile(scratch.root() / (name + ".txt"), text);
        return ScriptItem(name + ".txt", name, ScriptItem::Kind::script);
    }
    // The texts come newest first, as versions lists them. A version that can't be read shows up
    // as ? instead of dropping out.
    std::vector<std::string> versionTexts(const ScriptItem& item) {
        std::vector<std::string> texts;
        const auto path = scratch.root() / item.id;
        for (const auto& v : writer.versions.versions(path)) texts.push_back(writer.versions.read(v, path).value_or("?"));
        return texts;
    }
    static ScriptChange replacing(std::string text, std::optional<KeepPrevious> keep) {
        // The edit captures the text by value because it runs after this function's parameters are
        // gone.
        return {.edit = [text](const std::string&) { return text; }, .keep = std::move(keep)};
    }
};

TEST_F(Writing, ThePreviousTextIsKeptUnlessItIsBlankSavedOrTheCallersOwn) {
    const ScriptTarget target = writer.target(script("Talk", "one"));
    ASSERT_TRUE(target.identity);

    auto done = writer.change(target, replacing("two", KeepPrevious{.label = "Saved elsewhere"}));
    EXPECT_EQ(done.previous, "one");
    EXPECT_TRUE(done.written);
    ASSERT_TRUE(done.kept);
    EXPECT_EQ(done.kept->label, "Saved elsewhere");
    EXPECT_EQ(readFile(scratch.root() / "Talk.txt"), "two");

    // The caller's own last text needs no version.
    done = writer.change(target, replacing("three", KeepPrevious{.label = "x", .unlessEqualTo = "two"}));
    EXPECT_FALSE(done.kept);
    // Already the newest version: not kept twice, unless asked to keep it whatever it is.
    writer.snapshot(target, "Manual save");
    // The snapshot just before made three the newest version, and it is also the text being
    // replaced.
    done = writer.change(target, replacing("four", KeepPrevious{.label = "x"}));
    EXPECT_FALSE(done.kept);
    done = writer.change(target, replacing("five", KeepPrevious{.label = "Before — y", .unlessNewestVersion = false}));
    ASSERT_TRUE(done.kept);
    done = writer.change(target, replacing("five", KeepPrevious{.label = "Before — same", .unlessNewestVersion = false}));
    EXPECT_TRUE(done.kept) << "kept even though nothing changes";
    EXPECT_FALSE(done.written);
    // Blank text is never kept; no keeping asked, none made.
    writer.change(target, replacing(" \n", std::nullopt));
    done = writer.change(target, replacing("six", KeepPrevious{.label = "x", .unlessNewestVersion = false}));
    EXPECT_FALSE(done.kept);

    // Newest first: two is missing because it was the caller's own text, three is there once, from
    // the snapshot, and neither the blank text nor six was saved.
    EXPECT_EQ(versionTexts(target.item), (std::vector<std::string>{"five", "four", "three", "one"}));
}

TEST_F(Writing, TheEditWorksOnTheTextTheFileHoldsWhenTheChangeRuns) {
    const ScriptTarget target = writer.target(script("Talk", "one"));
    writeFile(scratch.root() / "Talk.txt", "written by another process");
    // The target was taken while the file held one, but the edit gets the later text, and that is
    // also what is kept. appending adds two newlines because the existing text ends in none.
    const auto done = writer.change(
        target, {.edit = [](const std::string& now) { return ScriptText::appending("more", now); },
                 .keep = KeepPrevious{.label = "Before AI appended"}});
    EXPECT_EQ(done.text, "written by another process\n\nmore");
    EXPECT_EQ(versionTexts(target.item), (std::vector<std::string>{"written by another process"}));

    // An edit that gives nothing, or fails, changes nothing.
    const auto untouched = writer.change(target, {.edit = [](const std::string&) { return std::nullopt; },
                                                  .keep = KeepPrevious{.label = "x"}});
    EXPECT_FALSE(untouched.written);
    EXPECT_EQ(untouched.text, done.text);
    EXPECT_THROW(writer.change(target, {.edit = [](const std::string&) -> std::optional<std::string> {
                                            throw std::runtime_error("no");
                                        }}),
                 std::runtime_error);
    EXPECT_EQ(readFile(scratch.root() / "Talk.txt"), done.text);
    // Still the single version from the first change: the second asked to keep the text too, but
    // its edit gave nothing.
    EXPECT_EQ(versionTexts(target.item).size(), 1u);
}

TEST_F(Writing, AScriptRenamedMeanwhileIsFoundByItsIdentity) {
    const ScriptTarget target = writer.target(script("Talk", "one"));
    std::filesystem::create_directories(scratch.root() / "Moved");
    std::filesystem::rename(scratch.root() / "Talk.txt", scratch.root() / "Moved" / "Renamed.txt");
    // A lookup by path would land on this file and overwrite the wrong script.
    script("Talk", "another script under the old name");
    const auto done = writer.change(target, replacing("two", std::nullopt));
    EXPECT_EQ(done.item.id, "Moved/Renamed.txt");
    EXPECT_EQ(done.item.name, "Renamed");
    // The result's target joins the new place with the old identity, so it can be used for the
    // next change.
    EXPECT_EQ(done.target().identity, target.identity);
    EXPECT_EQ(readFile(scratch.root() / "Moved" / "Renamed.txt"), "two");
    EXPECT_EQ(readFile(scratch.root() / "Talk.txt"), "another script under the old name");

    // Gone from the library: nothing is made in its place.
    std::filesystem::remove(scratch.root() / "Moved" / "Renamed.txt");
    // No file carries the identity any more, and the script still at Talk.txt is not taken
    // instead.
    EXPECT_THROW(writer.change(done.target(), replacing("three", std::nullopt)), ScriptNotFoundError);
    EXPECT_THROW(writer.snapshot(done.target(), "x"), ScriptNotFoundError);
    EXPECT_FALSE(std::filesystem::exists(scratch.root() / "Moved" / "Renamed.txt"));
}

TEST_F(Writing, AFileSavedWithoutItsTagsGetsItsIdentityBack) {
    const ScriptTarget target = writer.target(script("Talk", "one"));
    // Removing the file first makes the next write create a new one without the tag; overwriting
    // it in place would keep the tag.
    std::filesystem::remove(scratch.root() / "Talk.txt");
    script("Talk", "saved by an editor that writes a new file");
    const auto done = writer.change(target, replacing("two", KeepPrevious{.label = "x"}));
    EXPECT_EQ(done.item.id, "Talk.txt");
    // No other file carries the identity, so the one at the target's place gets it back and stays
    // joined to its history.
    EXPECT_EQ(ScriptIdentity::existing(scratch.root() / "Talk.txt"), target.identity);
    EXPECT_EQ(versionTexts(target.item), (std::vector<std::string>{"saved by an editor that writes a new file"}));
}

TEST_F(Writing, TheCurrentMarkerFollowsTheText) {
    const ScriptTarget target = writer.target(script("Talk", "one"));
    const auto path = scratch.root() / "Talk.txt";
    const ScriptSnapshot first = writer.snapshot(target, "Manual save");
    ASSERT_TRUE(first.version);
    EXPECT_EQ(first.text, "one");
    EXPECT_EQ(writer.versions.currentIdentifier(path), first.version->id);

    writer.change(target, replacing("two", std::nullopt));
    // The file now holds two, so the marker is cleared rather than left on the version that holds
    // one.
    EXPECT_EQ(writer.versions.currentIdentifier(path), std::nullopt);
    // A restore: the version's text, marked current.
    writer.change(target, {.edit = [](const std::string&) { return "one"; },
                           .keep = KeepPrevious{.label = "Before restore"},
                           .current = first.version});
    EXPECT_EQ(writer.versions.currentIdentifier(path), first.version->id);
    EXPECT_EQ(versionTexts(target.item), (std::vector<std::string>{"two", "one"}));

    // A snapshot of a given text, and of a blank one.
    EXPECT_EQ(writer.snapshot(target, "Manual save", std::string("given")).text, "given");
    EXPECT_FALSE(writer.snapshot(target, "Manual save", std::string("  ")).version);
}

TEST_F(Writing, ATargetWithoutIdentityTakesTheFileAtItsPlace) {
    const ScriptItem item = script("Talk", "one");
    // With no identity to search for, the item's path decides, and the result reports the identity
    // the file now has.
    const auto done = writer.change(ScriptTarget{item, std::nullopt}, replacing("two", std::nullopt));
    EXPECT_EQ(done.identity, ScriptIdentity::existing(scratch.root() / "Talk.txt"));
    // Without an identity, a missing file shows as FileError rather than ScriptNotFoundError, and
    // the change doesn't create it.
    EXPECT_THROW(writer.change(ScriptTarget{ScriptItem("Gone.txt", "Gone", ScriptItem::Kind::script), std::nullopt},
                               replacing("x", std::nullopt)),
                 FileError);
    EXPECT_FALSE(std::filesystem::exists(scratch.root() / "Gone.txt"));
}

}  // namespace
}  // namespace quillaro
