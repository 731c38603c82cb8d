/*
 * Checks the reading side of the library: listings, the mapping between paths and ids, the
 * standard location, prepare, and texts with their dates. The files are put on disk directly and
 * not through the library, so listings also meet hidden entries, links and other file types.
 * Missing things are answered with empty values; only prepare is expected to throw here.
 */
#include "quillaro/library/ScriptLibrary.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "ScriptLibraryTestSupport.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/XdgFolders.h"

namespace quillaro {
namespace {

using namespace disktest;
using Kind = ScriptItem::Kind;
using Names = std::vector<std::string>;

TEST(ScriptLibraryListing, OnlyVisibleFoldersAndTxtScriptsInLibraryOrder) {
    ScratchLibrary dir;
    const auto root = dir.root();
    for (const char* name : {"Intro.txt", "notes.TXT", ".hidden.txt", "Readme.md", "b.txt", "A.txt"}) writeFile(root / name, "");
    writeFile(root / "Talks" / "Keynote.txt", "");
    writeFile(root / "Talks" / ".versions" / "x.txt", "");
    fs::create_directories(root / "Talks" / "Empty");
    fs::create_directories(root / "archive");
    fs::create_directory_symlink(root / "Talks", root / "Linked");  // a link is never walked into

    const auto tree = dir.library().tree();
    // Folders come before scripts, and both groups are sorted without regard to case. Plain byte
    // order would put "Talks" before "archive" and "Intro" before "b". "notes.TXT" is absent
    // because the extension has to be ".txt" in lower case.
    const std::vector<ScriptItem> expected{
        ScriptItem("archive", "archive", Kind::folder, std::vector<ScriptItem>{}),
        ScriptItem("Talks", "Talks", Kind::folder,
                   std::vector<ScriptItem>{ScriptItem("Talks/Empty", "Empty", Kind::folder, std::vector<ScriptItem>{}),
                                           ScriptItem("Talks/Keynote.txt", "Keynote", Kind::script)}),
        ScriptItem("A.txt", "A", Kind::script),
        ScriptItem("b.txt", "b", Kind::script),
        ScriptItem("Intro.txt", "Intro", Kind::script),
    };
    EXPECT_EQ(tree, expected);

    // Wider than the tree: the link, "Readme.md" and "notes.TXT" are no items, yet they occupy
    // names that a new item has to avoid. Only ".txt" is cut off, and hidden entries are left out.
    // The names are sorted here because their order isn't being tested.
    auto names = dir.library().siblingNames(std::nullopt);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"A", "Intro", "Linked", "Readme.md", "Talks", "archive", "b", "notes.TXT"}));
    EXPECT_EQ(dir.library().siblingNames(""), dir.library().siblingNames(std::nullopt));
    EXPECT_TRUE(dir.library().siblingNames("Missing").empty());
    EXPECT_TRUE(dir.library().contents(root / "Missing").empty());
}

TEST(ScriptLibraryListing, IdentifiersOfPaths) {
    ScratchLibrary dir;
    const auto library = dir.library();
    const auto root = dir.root();
    EXPECT_EQ(library.identifier(root), "");
    EXPECT_EQ(library.identifier(root / ""), "");
    EXPECT_EQ(library.identifier(root / "Talks" / "Intro.txt"), "Talks/Intro.txt");
    EXPECT_EQ(library.identifier(root / "Talks" / "." / ".." / "Intro.txt"), "Intro.txt");
    // A path outside the root yields just its last component. "ScriptsOld" in the next line begins
    // with the same letters as "Scripts", so the root has to be matched by whole components.
    EXPECT_EQ(library.identifier("/elsewhere/file.txt"), "file.txt");
    EXPECT_EQ(library.identifier(dir.folder() / "ScriptsOld" / "x"), "x");
    EXPECT_EQ(library.url(std::nullopt), root);
    EXPECT_EQ(library.url(""), root);
    EXPECT_EQ(library.url("Talks/Intro.txt"), root / "Talks" / "Intro.txt");
    // std::filesystem treats a path with a trailing slash as different from one without, so the
    // slash has to go when the library is made.
    EXPECT_EQ(ScriptLibrary(root / "").root(), root);
}

TEST(ScriptLibraryListing, StandardLibraryLivesInTheStorageFolderUnderDataHome) {
    // The environment belongs to the whole process, so the old value is put back for the tests
    // that run later. It is copied first because setenv and unsetenv may invalidate the pointer
    // from getenv.
    const char* saved = std::getenv("QuillaroStorageFolder");
    const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::unsetenv("QuillaroStorageFolder");
    EXPECT_EQ(ScriptLibrary::standard().root(), xdg::dataHome() / "Quillaro" / "Scripts");
    ::setenv("QuillaroStorageFolder", " Quillaro Dev ", 1);
    // Spaces around the configured name are trimmed; the one inside it stays.
    EXPECT_EQ(ScriptLibrary::standard().root(), xdg::dataHome() / "Quillaro Dev" / "Scripts");
    if (before) ::setenv("QuillaroStorageFolder", before->c_str(), 1);
    else ::unsetenv("QuillaroStorageFolder");
}

TEST(ScriptLibraryListing, PrepareCreatesTheMissingRootOnly) {
    ScratchLibrary dir;
    // Neither "a" nor "b" exists yet, so prepare has to make the parent folders too.
    const ScriptLibrary deep(dir.folder() / "a" / "b" / "Scripts");
    deep.prepare();
    EXPECT_TRUE(fs::is_directory(deep.root()));
    writeFile(deep.root() / "Intro.txt", "kept");
    deep.prepare();
    EXPECT_EQ(readFile(deep.root() / "Intro.txt"), "kept");

    writeFile(dir.folder() / "file", "");
    ScriptLibrary(dir.folder() / "file").prepare();  // something is there: prepared
    // A plain file stands where a parent folder is needed, so the root can't be created and the
    // error reaches the caller.
    EXPECT_THROW(ScriptLibrary(dir.folder() / "file" / "Scripts").prepare(), FileError);
}

TEST(ScriptLibraryListing, ReadsAndDates) {
    ScratchLibrary dir;
    const auto library = dir.library();
    writeFile(dir.root() / "Intro.txt", "Hello ✓");
    writeFile(dir.root() / "latin1.txt", "caf\xE9");
    const ScriptItem intro("Intro.txt", "Intro", Kind::script);
    EXPECT_EQ(library.read(intro), "Hello ✓");
    // A lone E9 byte isn't valid UTF-8. The result is the same empty text as for a missing file,
    // so callers can't tell the two apart from read alone.
    EXPECT_EQ(library.read(ScriptItem("latin1.txt", "latin1", Kind::script)), "");
    EXPECT_EQ(library.read(ScriptItem("missing.txt", "missing", Kind::script)), "");
    EXPECT_EQ(library.read(ScriptItem("", "", Kind::folder)), "");
    EXPECT_EQ(library.modifiedDate(intro), files::modificationDate(dir.root() / "Intro.txt"));
    EXPECT_TRUE(library.modifiedDate(intro));
    EXPECT_FALSE(library.modifiedDate(ScriptItem("missing.txt", "missing", Kind::script)));
}

}  // namespace
}  // namespace quillaro
