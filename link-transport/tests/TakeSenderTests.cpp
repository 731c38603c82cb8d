// The phone's answer to chunk requests: which chunks of the file on the phone go out, in which
// order and at which length, and the requests it refuses.

#include "quillaro/link-transport/TakeSender.h"

#include <fstream>
#include <limits>
#include <mutex>

#include "LinkTestSupport.h"
#include "ScratchFolder.h"

namespace quillaro {
namespace {

// A connection that keeps the chunks sent on it, from the sender's thread, and can refuse a send.
struct ChunkCatcher final : FramedConnection {
    // Mutable so that sent(), which is const, can lock it as well.
    mutable std::mutex mutex;
    std::vector<FileChunk> chunks;
    // Compared with the total number of chunks kept, which is never cleared. With 1, the first
    // chunk gets through and each later send fails until the limit is reset.
    std::optional<std::size_t> refuseAfter;  // sends that succeed before every later one fails

    // Nothing feeds this stream: requests reach the sender through SenderRig::serve, not over the
    // connection.
    AsyncStream<LinkMessage> messages() const override { return AsyncStream<LinkMessage>::unbounded(); }
    QCoro::Task<> send(LinkFrame frame) override {
        std::lock_guard lock(mutex);
        // A logic_error, unlike the LinkTransportError of a refused send below, and the chunk is
        // not kept, so it would also be missing from sent().
        if (frame.channel != LinkChannel::files) throw std::logic_error("a chunk off the files channel");
        if (refuseAfter && chunks.size() >= *refuseAfter) throw LinkTransportError(-1, "refused");
        chunks.push_back(FileChunk::fromPayload(frame.payload));
        co_return;
    }
    // (offset, length) of each chunk sent.
    std::vector<std::pair<std::int64_t, std::size_t>> sent() const {
        std::lock_guard lock(mutex);
        std::vector<std::pair<std::int64_t, std::size_t>> out;
        for (const auto& c : chunks) out.emplace_back(c.offset, c.bytes.size());
        return out;
    }
};

// i * 7 alone repeats every 256 bytes, so a read from the wrong place could look right. Adding i
// >> 9 shifts the pattern by one for each 512 bytes: byte 0 is 0, while byte 512 is 3585 cut to 8
// bits, which is 1.
Bytes pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
    return bytes;
}

// A phone holding one take. The order of the members matters: file is built from folder, and
// sender takes connection, so each must come after what it uses. The lookup captures this, so a
// rig must stay where it was built.
struct SenderRig {
    SenderRig(std::size_t fileSize) : bytes(pattern(fileSize)) {
        // The stream is a temporary, so it is closed and its bytes are on disk when this statement
        // ends, before a request can read the file.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void serve(ChunkRequest request) { test::run(sender.serve(std::move(request))); }

    test::ScratchFolder folder;
    std::filesystem::path file = folder / "take.mov";
    Bytes bytes;
    Uuid take = Uuid::random();
    std::shared_ptr<ChunkCatcher> connection = std::make_shared<ChunkCatcher>();
    // Knows a single take; any other identifier gets no path.
    TakeSender sender{connection, [this](const Uuid& asked) -> std::optional<std::filesystem::path> {
                          if (asked == take) return file;
                          return std::nullopt;
                      }};
};

TEST(TakeSender, ServesTheRequestedChunksOfTheFileAsItIsOnThePhone) {
    constexpr std::int64_t huge = std::int64_t{1} << 62;
    // The expected pairs stand in sending order; an empty list means that the request gets no
    // chunk at all.
    struct Case {
        const char* name;
        std::size_t fileSize;
        std::int64_t chunkSize;
        std::vector<std::int64_t> indices;
        std::vector<std::pair<std::int64_t, std::size_t>> sent;
    };
    // A chunk starts at index times chunk size and ends at the file's end at the latest. With 95
    // bytes in chunks of 10, index 9 gives (90, 5), while index 10 would start at 100 and is left
    // out. Skipping does not end the request: index 4 is still served after 10 and -1.
    const std::vector<Case> cases{
        {"in the order asked, not ascending", 100, 10, {3, 0, 7}, {{30, 10}, {0, 10}, {70, 10}}},
        {"the last chunk at its true length", 95, 10, {8, 9}, {{80, 10}, {90, 5}}},
        {"an index past the last chunk is skipped", 95, 10, {2, 10, -1, 4}, {{20, 10}, {40, 10}}},
        // The offer said 12 chunks; the file on the phone holds 9.5.
        {"a file shorter than its offer", 95, 10, {9, 10, 11}, {{90, 5}}},
        {"an empty file has no chunk", 0, 10, {0}, {}},
        // 2^62 × 4 wraps to 0 in 64 bits: no chunk may go out for it.
        {"an index whose offset overflows", 10, 4, {huge, 1}, {{4, 4}}},
        {"the largest chunk a frame holds", 10 + std::size_t(TakeSender::largestChunkSize), TakeSender::largestChunkSize,
         {1, 0}, {{TakeSender::largestChunkSize, 10}, {0, std::size_t(TakeSender::largestChunkSize)}}},
        // Its frame would pass the computer's frame limit and end the link.
        {"a chunk past the frame limit", 10 + std::size_t(TakeSender::largestChunkSize), TakeSender::largestChunkSize + 1,
         {0, 1}, {}},
        {"a chunk size of zero", 95, 0, {0, 1}, {}},
        {"a negative chunk size", 95, -10, {0, 1}, {}},
        {"the largest chunk size there is", 95, std::numeric_limits<std::int64_t>::max(), {0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SenderRig rig(c.fileSize);
        rig.serve({rig.take, c.chunkSize, c.indices});
        EXPECT_EQ(rig.connection->sent(), c.sent);
        // Offsets and lengths say nothing about the content, so each chunk is also compared with
        // the file's bytes from its offset on.
        for (const auto& chunk : rig.connection->chunks) {
            EXPECT_EQ(chunk.take, rig.take);
            EXPECT_TRUE(std::equal(chunk.bytes.begin(), chunk.bytes.end(), rig.bytes.begin() + chunk.offset));
        }
    }
}

// In each case serve() has to return normally: test::run passes on what a task throws, so an
// escaping error would fail the test.
TEST(TakeSender, EndsARequestItCannotServeWithoutAWord) {
    {
        SCOPED_TRACE("a take the phone does not hold");
        SenderRig rig(100);
        rig.serve({Uuid::random(), 10, {0, 1}});
        EXPECT_TRUE(rig.connection->sent().empty());
    }
    {
        SCOPED_TRACE("a file that is gone");
        SenderRig rig(100);
        // The lookup still answers with the path, so here it is the reading of the file that
        // fails, not the search for the take.
        std::filesystem::remove(rig.file);
        rig.serve({rig.take, 10, {0, 1}});
        EXPECT_TRUE(rig.connection->sent().empty());
    }
    {
        SCOPED_TRACE("a send that fails ends the request, not the sender");
        SenderRig rig(100);
        // Chunk 0 is kept and the send of chunk 1 throws, so only (0, 10) remains.
        rig.connection->refuseAfter = 1;
        rig.serve({rig.take, 10, {0, 1, 2}});
        EXPECT_EQ(rig.connection->sent(), (std::vector<std::pair<std::int64_t, std::size_t>>{{0, 10}}));
        // The chunk kept before still counts, so without the reset the next request would be
        // refused too.
        rig.connection->refuseAfter.reset();
        rig.serve({rig.take, 10, {5}});
        EXPECT_EQ(rig.connection->sent().back(), (std::pair<std::int64_t, std::size_t>{50, 10}));
    }
}

}  // namespace
}  // namespace quillaro
