/*
 * Runs the files functions on a real disk and checks both what they return and what they leave
 * behind. Tests prepare a ScratchFolder, call the function, then look at contents, attributes,
 * permissions and the names that remain. Refusals are caught by fileErrorOf, which hands back the
 * FileError so that its error number and operation can be compared. Some attributes are set or
 * read with the system's own tools instead of xattr, so that the two views of the disk have to
 * agree.
 */
#include "quillaro/platform/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "DiskTools.h"
#include "FileErrorOf.h"
#include "FilesScratch.h"
#include "quillaro/platform/ExtendedAttributes.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;
using test::fileErrorOf;
using testing::ScratchFolder;

// Directory order is up to the file system, so names are sorted before they are compared. Hidden
// names are included, which lets the tests below notice a leftover scratch file even if its name
// starts with a dot.
std::vector<std::string> sortedNames(const fs::path& folder) {
    auto names = files::listNames(folder);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Files, ListingSkipsHiddenEntriesAndDescribesEachEntryItself) {
    ScratchFolder dir;
    testing::writeFile(dir / "Intro.txt", "12345");
    testing::writeFile(dir / ".hidden.txt", "x");
    fs::create_directory(dir / "Talks");
    fs::create_directory(dir / ".versions");
    fs::create_directory_symlink(dir / "Talks", dir / "Linked");

    auto entries = files::list(dir.path());
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    // Five entries were made; the two whose names start with a dot are left out.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Intro.txt");
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_EQ(entries[0].size, 5u);
    EXPECT_EQ(entries[0].modified, files::modificationDate(dir / "Intro.txt"));
    EXPECT_EQ(entries[1].name, "Linked");
    EXPECT_FALSE(entries[1].isDirectory);  // a link to a folder is not walked into
    EXPECT_EQ(entries[2].name, "Talks");
    EXPECT_TRUE(entries[2].isDirectory);
    EXPECT_EQ(entries[2].path, dir / "Talks");

    EXPECT_EQ(sortedNames(dir.path()), (std::vector<std::string>{".hidden.txt", ".versions", "Intro.txt", "Linked", "Talks"}));
    EXPECT_TRUE(fileErrorOf([&] { files::list(dir / "missing"); }).noSuchFile());
    // The path exists but is a file, so the error has to be ENOTDIR and not the missing-file one.
    EXPECT_TRUE(fileErrorOf([&] { files::listNames(dir / "Intro.txt"); }).errorNumber() == ENOTDIR);
}

TEST(Files, AtomicWriteKeepsUserAttributesAndPermissionsOfTheReplacedFile) {
    ScratchFolder dir;
    const auto file = dir / "Intro.txt";
    testing::writeFile(file, "old");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(test::setfattr(file, "user.com.brennovar.cueline.id", "6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
    ASSERT_TRUE(test::setfattr(file, "user.com.brennovar.cueline.phoneScript", "X"));
    ASSERT_TRUE(xattr::set(file, "empty", ""));
    struct stat before;
    ::stat(file.c_str(), &before);

    files::writeTextAtomically(file, "new text ✓");

    struct stat after;
    ::stat(file.c_str(), &after);
    // The old and new files exist side by side until the swap, so their inode numbers differ;
    // writing into the old file would have kept the number.
    EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the old one's place
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(files::readText(file), "new text ✓");
    EXPECT_EQ(test::getfattr(file, "user.com.brennovar.cueline.id"), "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    EXPECT_EQ(test::getfattr(file, "user.com.brennovar.cueline.phoneScript"), "X");
    EXPECT_EQ(test::getfattr(file, "user.empty"), "");
    EXPECT_EQ(sortedNames(dir.path()), std::vector<std::string>{"Intro.txt"});  // no scratch file left

    // A new file gets the usual permissions, not a temporary file's 0600.
    files::writeAtomically(dir / "fresh.txt", "");
    struct stat fresh;
    ::stat((dir / "fresh.txt").c_str(), &fresh);
    // umask can only be read by setting it, so it is cleared for a moment and put back at once.
    // With a mask of 022 the expected permissions are 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fresh.st_mode & 0777, 0666u & ~mask);
}

TEST(Files, FailedWritesLeaveTheOldFileAndNoScratchBehind) {
    ScratchFolder dir;
    const auto file = dir / "Intro.txt";
    testing::writeFile(file, "old");
    // The two bytes are an overlong form of "/", which is not valid UTF-8, so the text is refused
    // before the old content is touched.
    const auto e = fileErrorOf([&] { files::writeTextAtomically(file, "bad \xC0\xAF text"); });
    EXPECT_EQ(e.errorNumber(), EILSEQ);
    EXPECT_EQ(e.operation(), FileError::Operation::save);
    EXPECT_EQ(files::read(file), "old");
    // A missing parent folder is an error; the write doesn't create it.
    EXPECT_TRUE(fileErrorOf([&] { files::writeAtomically(dir / "missing" / "a.txt", "x"); }).noSuchFile());
    fs::create_directory(dir / "Folder");
    EXPECT_EQ(fileErrorOf([&] { files::writeAtomically(dir / "Folder", "x"); }).errorNumber(), EISDIR);
    EXPECT_EQ(sortedNames(dir.path()), (std::vector<std::string>{"Folder", "Intro.txt"}));
}

TEST(Files, ReadersSeeTheOldOrTheNewContentNeverAPart) {
    ScratchFolder dir;
    const auto file = dir / "big.txt";
    // Both contents are 1 MiB long, so a mixture of the two can't be told by its size; the reader
    // compares every byte.
    const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
    files::writeAtomically(file, a);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, reads{0};
    std::thread reader([&] {
        while (!done) {
            // A read that returns nothing counts neither as a read nor as torn.
            if (auto text = files::read(file)) {
                ++reads;
                if (*text != a && *text != b) ++torn;
            }
        }
    });
    // The file starts with a, and i = 0 writes b, so each write really changes the content.
    for (int i = 0; i < 40; ++i) files::writeAtomically(file, i % 2 ? a : b);
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    // Without a single successful read, the zero above would prove nothing.
    EXPECT_GT(reads, 0);
}

TEST(Files, ExclusiveCreateRefusesAnythingInTheWay) {
    ScratchFolder dir;
    files::createExclusive(dir / "Untitled.txt", "");
    EXPECT_EQ(files::read(dir / "Untitled.txt"), "");
    EXPECT_TRUE(fileErrorOf([&] { files::createExclusive(dir / "Untitled.txt", "x"); }).alreadyExists());
    // The link's target doesn't exist, yet the link itself occupies the name. Creating through it
    // would make "nowhere", which the check after the refusal rules out.
    fs::create_symlink(dir / "nowhere", dir / "dangling.txt");
    EXPECT_TRUE(fileErrorOf([&] { files::createExclusive(dir / "dangling.txt", "x"); }).alreadyExists());
    EXPECT_FALSE(files::exists(dir / "nowhere"));
    EXPECT_TRUE(fileErrorOf([&] { files::createExclusive(dir / "no" / "a.txt", ""); }).noSuchFile());
    EXPECT_EQ(files::read(dir / "Untitled.txt"), "");
}

TEST(Files, MovesNeverReplaceAndNamesDifferingInCaseAreDistinct) {
    ScratchFolder dir;
    testing::writeFile(dir / "Notes.txt", "upper");
    // This needs a case-sensitive scratch disk; otherwise both writes would land in one file.
    testing::writeFile(dir / "notes.txt", "lower");
    ASSERT_TRUE(xattr::set(dir / "Notes.txt", "com.brennovar.cueline.id", "ID"));
    const auto e = fileErrorOf([&] { files::moveNoReplace(dir / "Notes.txt", dir / "notes.txt"); });
    EXPECT_TRUE(e.alreadyExists());
    EXPECT_EQ(e.operation(), FileError::Operation::move);
    EXPECT_EQ(files::read(dir / "notes.txt"), "lower");

    fs::create_directory(dir / "Talks");
    files::moveNoReplace(dir / "Notes.txt", dir / "Talks" / "Ideas.txt");
    EXPECT_FALSE(files::exists(dir / "Notes.txt"));
    EXPECT_EQ(files::read(dir / "Talks" / "Ideas.txt"), "upper");
    EXPECT_EQ(test::getfattr(dir / "Talks" / "Ideas.txt", "user.com.brennovar.cueline.id"), "ID");

    fs::create_directory(dir / "Other");
    // "Other" is empty, and a plain rename may replace an empty folder with another folder, so
    // this refusal depends on the move's own rule against replacing.
    EXPECT_TRUE(fileErrorOf([&] { files::moveNoReplace(dir / "Talks", dir / "Other"); }).alreadyExists());
    EXPECT_TRUE(fileErrorOf([&] { files::moveNoReplace(dir / "gone.txt", dir / "x.txt"); }).noSuchFile());
    EXPECT_TRUE(files::exists(dir / "Talks" / "Ideas.txt"));
}

TEST(Files, MovesAcrossFileSystemsCopyEverythingThenRemove) {
    ScratchFolder dir;
    struct stat shm, scratch;
    // On one file system the move could be a simple rename, and copying would go untested, so the
    // device numbers must differ.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.path().c_str(), &scratch) != 0 || shm.st_dev == scratch.st_dev ||
        ::access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "needs /dev/shm as a second, writable file system";
    }
    const fs::path other = fs::path("/dev/shm") / dir.path().filename();
    fs::create_directory(other);
    // A failed ASSERT returns from the test early; this destructor still clears the folder in
    // /dev/shm, which lies outside the ScratchFolder and isn't removed with it.
    struct Cleanup {
        fs::path p;
        ~Cleanup() { std::error_code e; fs::remove_all(p, e); }
    } cleanup{other};

    fs::create_directories(dir / "Talks" / "Inner");
    testing::writeFile(dir / "Talks" / "Intro.txt", "intro");
    testing::writeFile(dir / "Talks" / "Inner" / ".hidden", "h");
    fs::create_symlink("Intro.txt", dir / "Talks" / "link");
    ::chmod((dir / "Talks" / "Intro.txt").c_str(), 0600);
    ASSERT_TRUE(xattr::set(dir / "Talks" / "Intro.txt", "com.brennovar.cueline.id", "ID"));
    ASSERT_TRUE(xattr::set(dir / "Talks", "folder", "tag"));
    // Taken before the move, because the source is gone afterwards.
    const auto modified = files::modificationDate(dir / "Talks" / "Intro.txt");

    files::moveNoReplace(dir / "Talks", other / "Talks");

    EXPECT_FALSE(files::exists(dir / "Talks"));
    EXPECT_EQ(files::read(other / "Talks" / "Intro.txt"), "intro");
    EXPECT_EQ(files::read(other / "Talks" / "Inner" / ".hidden"), "h");
    // The link has to arrive as a link with its relative text unchanged, not as a copy of the file
    // it points to.
    EXPECT_EQ(fs::read_symlink(other / "Talks" / "link"), "Intro.txt");
    EXPECT_EQ(xattr::get(other / "Talks" / "Intro.txt", "com.brennovar.cueline.id"), "ID");
    EXPECT_EQ(xattr::get(other / "Talks", "folder"), "tag");
    EXPECT_EQ(files::modificationDate(other / "Talks" / "Intro.txt"), modified);
    struct stat st;
    ::stat((other / "Talks" / "Intro.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(sortedNames(other), std::vector<std::string>{"Talks"});  // no scratch copy left

    // Refused across file systems too, and the source stays.
    testing::writeFile(dir / "Talks", "a file now");
    // The earlier move freed the name "Talks" in the source folder, so a plain file can now stand
    // there while the destination name is taken by the moved folder.
    EXPECT_TRUE(fileErrorOf([&] { files::moveNoReplace(dir / "Talks", other / "Talks"); }).alreadyExists());
    EXPECT_EQ(files::read(dir / "Talks"), "a file now");
}

TEST(Files, FoldersAreCreatedAndRemoved) {
    ScratchFolder dir;
    files::createDirectories(dir / "a" / "b" / "c");
    // Repeating the call is fine when the whole path exists already. createDirectory below is
    // stricter: it refuses an existing folder and doesn't make missing parents.
    files::createDirectories(dir / "a" / "b" / "c");
    EXPECT_EQ(files::isDirectory(dir / "a" / "b" / "c"), true);
    EXPECT_TRUE(fileErrorOf([&] { files::createDirectory(dir / "a"); }).alreadyExists());
    EXPECT_TRUE(fileErrorOf([&] { files::createDirectory(dir / "x" / "y"); }).noSuchFile());
    testing::writeFile(dir / "file", "");
    EXPECT_THROW(files::createDirectories(dir / "file"), FileError);
    EXPECT_EQ(files::isDirectory(dir / "file"), false);
    // Nothing is a third answer, for a path that doesn't exist, apart from false for a file.
    EXPECT_EQ(files::isDirectory(dir / "none"), std::nullopt);
    EXPECT_EQ(files::modificationDate(dir / "none"), std::nullopt);

    EXPECT_THROW(files::remove(dir / "a"), FileError);  // not empty
    files::removeAll(dir / "a");
    // Removing a tree that is already gone is no error.
    files::removeAll(dir / "a");
    files::remove(dir / "file");
    EXPECT_TRUE(files::listNames(dir.path()).empty());
}

TEST(Files, Utf8Validation) {
    // The refused rows each break a different rule. For example, F4 90 80 80 would decode to
    // U+110000, one past the last code point, ED A0 80 to the surrogate U+D800, and E2 9C is "✓"
    // without its third byte.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"Grüße ✓ 𝄞", true},
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE2\x9C", false},          // cut short
        {"\xFF", false},
        {"a\x80", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(files::isValidUtf8(text), valid) << text;
    ScratchFolder dir;
    testing::writeFile(dir / "latin1.txt", "caf\xE9");
    // E9 opens a three-byte sequence that never follows, so readText gives nothing, while read
    // returns the same bytes unchecked.
    EXPECT_EQ(files::readText(dir / "latin1.txt"), std::nullopt);
    EXPECT_EQ(files::read(dir / "latin1.txt"), "caf\xE9");
    // Reading a folder gives nothing instead of throwing.
    EXPECT_EQ(files::read(dir.path()), std::nullopt);
}

}  // namespace
}  // namespace quillaro
