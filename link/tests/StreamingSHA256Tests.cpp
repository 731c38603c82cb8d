/*
 * Compares a streaming SHA-256 with answers from outside: known digests for short texts and the
 * sha256sum command for files. It covers input in pieces, copies of a running stream, several read
 * block sizes and reads that fail. It needs sha256sum and a /proc file system to run.
 */
#include "quillaro/link/StreamingSHA256.h"

#include <fstream>
#include <random>

#include <dirent.h>

#include <gtest/gtest.h>

#include "Command.h"
#include "ScratchFolder.h"
#include "quillaro/platform/Bytes.h"
#include "quillaro/platform/FileError.h"

namespace quillaro {
namespace {


const std::string emptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const std::string abcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The command prints the digest before the file name; 32 bytes in hex make the 64 characters kept.
std::string sha256sum(const std::filesystem::path& file) {
    const auto result = test::run("sha256sum " + test::shellQuoted(file.string()));
    EXPECT_EQ(result.status, 0);
    return result.output.substr(0, 64);
}

// The count includes "." and ".." and the descriptor opened for the listing itself, so it is only
// good for comparing with another count.
int openDescriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir)) ++count;
        ::closedir(dir);
    }
    return count;
}

TEST(StreamingSHA256, DigestText) {
    StreamingSHA256 fresh;
    EXPECT_EQ(fresh.finish(), emptyDigest);

    StreamingSHA256 whole;
    whole.update(text("abc"));
    StreamingSHA256 pieces;
    for (char c : std::string("abc")) pieces.update(text(std::string(1, c)));
    // An empty update must leave the digest unchanged.
    pieces.update({});
    EXPECT_EQ(whole.finish(), abcDigest);
    EXPECT_EQ(pieces.finish(), abcDigest);
    EXPECT_EQ(pieces.finish(), abcDigest);  // finishing leaves the stream as it was

    // A copy carries the state on its own; the stream goes on after finishing.
    StreamingSHA256 copy = whole;
    // With "abc" already taken in, the message is 56 bytes long. The padding byte and the 8-byte
    // length no longer fit its 64-byte block, so finishing needs a second one.
    whole.update(text("dbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"));
    EXPECT_EQ(whole.finish(), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(copy.finish(), abcDigest);
    copy = whole;
    EXPECT_EQ(copy.finish(), whole.finish());

    // The phone must send exactly this form: an upper-case text is another text.
    std::string upper = abcDigest;
    for (auto& c : upper) c = static_cast<char>(std::toupper(c));
    EXPECT_NE(whole.finish(), upper);
}

TEST(StreamingSHA256, FilesAroundBlockBoundaries) {
    test::ScratchFolder folder;
    // The fixed seed gives the same file contents on every run.
    std::mt19937 random(5);
    const std::vector<std::size_t> blocks = {1, 4096, 1'048'576};
    std::vector<std::size_t> sizes = {0};
    // Each block size is tried at one and three blocks, one byte less and one more. Some small
    // sizes repeat, and their file is simply written again.
    for (const auto block : blocks)
        for (const std::size_t k : {1, 3})
            for (const std::size_t size : {k * block - 1, k * block, k * block + 1}) sizes.push_back(size);
    for (const auto size : sizes) {
        Bytes data(size);
        for (auto& b : data) b = static_cast<std::uint8_t>(random());
        const auto file = folder / ("file-" + std::to_string(size));
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before sha256sum reads it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                    static_cast<std::streamsize>(data.size()));
        const auto expected = sha256sum(file);
        for (const auto block : blocks) {
            // Byte by byte only where it stays quick; the small files cover its boundaries.
            if (block == 1 && size > 16384) continue;
            EXPECT_EQ(StreamingSHA256::hex(file, block), expected) << size << " bytes in blocks of " << block;
        }
    }
    EXPECT_EQ(StreamingSHA256::hex(folder / "file-0", 1'048'576), emptyDigest);
}

TEST(StreamingSHA256, UnreadableFilesThrowAndCloseEverything) {
    test::ScratchFolder folder;
    const int before = openDescriptors();
    try {
        StreamingSHA256::hex(folder / "missing.partial", 4096);
        ADD_FAILURE() << "hashed a missing file";
    } catch (const FileError& error) {
        EXPECT_TRUE(error.noSuchFile());
    }
    try {
        StreamingSHA256::hex(folder.path(), 4096);  // a folder opens, and its first read fails
        ADD_FAILURE() << "hashed a folder";
    } catch (const FileError& error) {
        EXPECT_EQ(error.errorNumber(), EISDIR);
        EXPECT_EQ(error.operation(), FileError::Operation::read);
    }
    // The folder was open when its read failed, so its descriptor must have been closed on the way
    // out.
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace quillaro
