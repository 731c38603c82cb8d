/*
 * Exercises the bookkeeping of a chunked file copy: which chunks to request, which arrivals to
 * accept, and what speed and time left to show. The plan tests feed hand-made chunks and compare
 * request indices, bytes received and chunks in flight. A simulated phone then joins the plan to
 * the sequencer, which turns shuffled arrivals back into file order, across a lost connection. The
 * progress tests pass their own clock values, so no test waits for real time.
 */
#include "quillaro/link/ChunkSequencer.h"
#include "quillaro/link/TransferPlan.h"
#include "quillaro/link/TransferProgress.h"

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

using Indices = std::vector<std::int64_t>;
constexpr std::int64_t mib = TransferPlan::defaultChunkSize;

const Uuid take = *Uuid::parse("5B1E7C3A-2F4D-4A9E-8C61-0D2B3F4E5A6C");

// The bytes are a constant filler, since the tests vary only the take, the offset and the length.
FileChunk chunkOf(std::int64_t offset, std::size_t count, const Uuid& of = take) { return {of, offset, Bytes(count, 9)}; }

TEST(TransferPlan, RefusesImpossibleSizes) {
    for (const std::int64_t bytes : {std::int64_t{-1}, TransferPlan::largestByteCount + 1, INT64_MAX})
        EXPECT_THROW(TransferPlan(take, bytes), TransferSizeError) << bytes;
    EXPECT_THROW(TransferPlan(take, 10, 0), TransferSizeError);
    EXPECT_THROW(TransferPlan(take, 10, -5), TransferSizeError);

    // The largest file, and a chunk size whose rounding-up sum would overflow.
    const TransferPlan largest(take, TransferPlan::largestByteCount, 1);
    EXPECT_EQ(largest.chunkCount(), TransferPlan::largestByteCount);
    const TransferPlan huge(take, 5, INT64_MAX);
    EXPECT_EQ(huge.chunkCount(), 1);
    // The range ends at the file's 5 bytes, not at the chunk size.
    EXPECT_EQ(huge.range(0), (std::pair<std::int64_t, std::int64_t>{0, 5}));
}

TEST(TransferPlan, EmptyFile) {
    TransferPlan plan(take, 0);
    EXPECT_EQ(plan.chunkCount(), 0);
    EXPECT_TRUE(plan.isComplete());
    // Nothing to copy counts as finished, which avoids dividing zero by zero.
    EXPECT_EQ(plan.progress(), 1.0);
    EXPECT_TRUE(plan.nextRequests(8).empty());
    // Even a chunk of no bytes at offset 0 is refused, because an empty file has no chunk 0.
    EXPECT_FALSE(plan.receive(chunkOf(0, 0)));
    EXPECT_FALSE(plan.receive(chunkOf(0, 1)));
}

TEST(TransferPlan, ShortLastChunk) {
    TransferPlan plan(take, mib + 1);
    EXPECT_EQ(plan.chunkCount(), 2);
    // Ranges exclude their end, so the last chunk holds the single byte at offset mib.
    EXPECT_EQ(plan.range(1), (std::pair<std::int64_t, std::int64_t>{mib, mib + 1}));
    // The last chunk must have exactly its short length. Two bytes would run past the end of the
    // file.
    EXPECT_FALSE(plan.receive(chunkOf(mib, 2)));
    EXPECT_TRUE(plan.receive(chunkOf(mib, 1)));
    EXPECT_EQ(plan.receivedBytes(), 1);
    EXPECT_FALSE(plan.isComplete());
    EXPECT_TRUE(plan.receive(chunkOf(0, mib)));
    EXPECT_TRUE(plan.isComplete());
    EXPECT_EQ(plan.progress(), 1.0);
}

TEST(TransferPlan, RequestsAndLoss) {
    TransferPlan plan(take, 10 * mib);
    EXPECT_EQ(plan.nextRequests(8), (Indices{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(plan.inFlightCount(), 8);
    EXPECT_TRUE(plan.receive(chunkOf(3 * mib, mib)));
    EXPECT_EQ(plan.inFlightCount(), 7);
    // Chunk 3 arrived, leaving 7 of 8 in flight, so topping up asks for one more. The next call
    // finds the window full and asks for nothing.
    EXPECT_EQ(plan.topUp(8), (Indices{8}));
    EXPECT_TRUE(plan.topUp(8).empty());
    EXPECT_TRUE(plan.nextRequests(0).empty());
    plan.connectionLost();
    EXPECT_EQ(plan.inFlightCount(), 0);
    // After a loss the unanswered chunks are requested again from the lowest index. Chunk 3 is
    // skipped because it has already been received.
    EXPECT_EQ(plan.nextRequests(8), (Indices{0, 1, 2, 4, 5, 6, 7, 8}));
    EXPECT_EQ(plan.topUp(4), Indices{});  // the window is already over-full
    EXPECT_EQ(plan.receivedBytes(), mib);

    // A chunk nobody asked for is still welcome.
    TransferPlan fresh(take, 10 * mib);
    EXPECT_TRUE(fresh.receive(chunkOf(9 * mib, mib)));
    EXPECT_EQ(fresh.nextRequests(3), (Indices{0, 1, 2}));
}

TEST(TransferPlan, RefusesUnacceptableChunks) {
    TransferPlan plan(take, 10 * mib);
    // Eight chunks are requested and one arrives, so 7 in flight and one mib received is the state
    // that each refusal below must leave untouched.
    plan.nextRequests(8);
    ASSERT_TRUE(plan.receive(chunkOf(2 * mib, mib)));
    struct Case {
        const char* name;
        FileChunk chunk;
    };
    // Each case breaks one condition. The far offset is the largest multiple of mib that fits in
    // 64 bits, so adding a chunk length to it would overflow. The wrong lengths use chunk 0, which
    // is still awaited, so only the length can cause the refusal.
    const std::vector<Case> cases = {
        {"another take", chunkOf(0, mib, Uuid::random())},
        {"negative offset", chunkOf(-mib, mib)},
        {"misaligned", chunkOf(1000, mib)},
        {"past the end", chunkOf(10 * mib, mib)},
        {"far past the end", chunkOf(INT64_MAX - INT64_MAX % mib, mib)},
        {"repeated", chunkOf(2 * mib, mib)},
        {"too short", chunkOf(0, mib - 1)},
        {"too long", chunkOf(0, mib + 1)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(plan.receive(c.chunk)) << c.name;
        EXPECT_EQ(plan.inFlightCount(), 7) << c.name;
        EXPECT_EQ(plan.receivedBytes(), mib) << c.name;
    }
}

TEST(TransferPlan, Resume) {
    TransferPlan partly(take, 3'000'000);
    partly.resume(1'500'000);
    // The 1,500,000 bytes cover chunk 0 and part of chunk 1. Only whole chunks count, so chunk 1
    // is requested again from its start.
    EXPECT_EQ(partly.receivedBytes(), mib);
    EXPECT_EQ(partly.nextRequests(8), (Indices{1, 2}));
    EXPECT_FALSE(partly.receive(chunkOf(0, mib)));

    TransferPlan whole(take, 3'000'000);
    whole.resume(3'000'000);
    // A full-length file also completes its short last chunk.
    EXPECT_TRUE(whole.isComplete());
    EXPECT_EQ(whole.receivedBytes(), 3'000'000);

    // Resuming over chunks that arrived beyond the gap counts each once; it never takes away.
    TransferPlan mixed(take, 6 * mib);
    ASSERT_TRUE(mixed.receive(chunkOf(4 * mib, mib)));
    ASSERT_TRUE(mixed.receive(chunkOf(mib, mib)));
    mixed.resume(3 * mib);
    // Chunks 0 to 2 come from the file and chunk 4 from the earlier arrival. Chunk 1 is in both
    // but counts once, which makes four, and leaves 3 and 5 to request.
    EXPECT_EQ(mixed.receivedBytes(), 4 * mib);
    EXPECT_EQ(mixed.nextRequests(8), (Indices{3, 5}));
    mixed.resume(0);
    EXPECT_EQ(mixed.receivedBytes(), 4 * mib);
    EXPECT_EQ(mixed.inFlightCount(), 2);

    // Millions of chunks on disk cost nothing.
    TransferPlan large(take, TransferPlan::largestByteCount, 1);
    large.resume(TransferPlan::largestByteCount - 1);
    EXPECT_EQ(large.nextRequests(8), (Indices{TransferPlan::largestByteCount - 1}));
}

// A phone that answers every request, in shuffled order, except that it withholds one chunk
// while the first connection lasts.
class PhoneCopy {
public:
    // The file is a whole number of chunks, so answer() can cut full-size pieces without
    // shortening the last. The fixed seed gives the same bytes on each run, and varied bytes let
    // the final comparison notice chunks written in the wrong order.
    PhoneCopy(std::int64_t chunks, std::int64_t chunkSize) : chunkSize_(chunkSize), file_(chunks * chunkSize) {
        std::mt19937 random(11);
        for (auto& b : file_) b = static_cast<std::uint8_t>(random());
    }
    const Bytes& file() const { return file_; }

    std::vector<FileChunk> answer(const Indices& requested, std::optional<std::int64_t> withheld) {
        std::vector<FileChunk> chunks;
        for (const auto index : requested) {
            // An empty optional equals no index, so nothing is withheld on the second connection.
            if (index == withheld) continue;
            const auto from = file_.begin() + index * chunkSize_;
            chunks.push_back({take, index * chunkSize_, Bytes(from, from + chunkSize_)});
        }
        std::shuffle(chunks.begin(), chunks.end(), random_);
        return chunks;
    }

private:
    std::int64_t chunkSize_;
    Bytes file_;
    std::mt19937 random_{3};
};

TEST(TransferPlan, WithheldChunkHoldsBoundedMemoryAndIsAskedAgain) {
    constexpr std::int64_t chunks = 64, size = 1024, window = 8;
    PhoneCopy phone(chunks, size);
    Bytes disk;
    std::int64_t mostHeld = 0;
    bool stalled = false;

    // One connection of the fetcher: the plan resumes from the partial file, as on a new copy.
    const auto connection = [&](std::optional<std::int64_t> withheld) {
        TransferPlan plan(take, chunks * size, size);
        // The plan and the sequencer must start from the same byte count, or the chunks requested
        // would not continue where the writing does.
        plan.resume(static_cast<std::int64_t>(disk.size()));
        ChunkSequencer sequencer(static_cast<std::int64_t>(disk.size()));
        long timesAsked = 0;
        // Tops the window up and returns the phone's answers. The withheld chunk is counted as
        // asked for but never comes back, so it keeps its place in flight.
        const auto ask = [&] {
            const auto indices = plan.topUp(window);
            if (withheld) timesAsked += std::count(indices.begin(), indices.end(), *withheld);
            return phone.answer(indices, withheld);
        };
        std::vector<FileChunk> wire = ask();
        // The wire runs dry either when the file is complete or when the only chunk still in
        // flight is the withheld one.
        while (!wire.empty()) {
            FileChunk chunk = std::move(wire.front());
            wire.erase(wire.begin());
            // The plan sees the chunk first, because accept() takes it over by move. Only chunks
            // the plan accepts reach the sequencer, which hands back the pieces that can now be
            // appended in order.
            if (plan.receive(chunk))
                for (auto& piece : sequencer.accept(std::move(chunk))) disk.insert(disk.end(), piece.begin(), piece.end());
            mostHeld = std::max(mostHeld, sequencer.waitingBytes());
            for (auto& c : ask()) wire.push_back(std::move(c));
        }
        if (!plan.isComplete()) {
            stalled = true;
            EXPECT_EQ(plan.inFlightCount(), 1);
            EXPECT_EQ(timesAsked, 1);  // in flight all along, never asked twice
            plan.connectionLost();
            sequencer.connectionLost();
            // Chunks waiting behind the gap are dropped, not written. The next connection resumes
            // from the disk alone and so fetches them again.
            EXPECT_EQ(sequencer.waitingBytes(), 0);
            EXPECT_EQ(plan.topUp(window).front(), *withheld);
        }
        return plan.isComplete();
    };

    EXPECT_FALSE(connection(std::int64_t{20}));
    EXPECT_TRUE(stalled);
    // Chunks 0 to 19 reached the disk; everything after the missing chunk 20 had to wait.
    EXPECT_EQ(static_cast<std::int64_t>(disk.size()), 20 * size);
    EXPECT_LT(mostHeld, TransferPlan::requestHorizon * size);
    // Requests reach no further than the horizon counted from the first missing chunk. That chunk
    // takes one place itself, so at most one fewer than the horizon can be waiting.
    EXPECT_EQ(mostHeld, (TransferPlan::requestHorizon - 1) * size);
    EXPECT_TRUE(connection(std::nullopt));
    EXPECT_EQ(disk, phone.file());
}

TEST(TransferProgress, RateAndTimeLeft) {
    TransferProgress progress(10'000'000, 2'000'000, 100.0);
    EXPECT_EQ(progress.bytesPerSecond(), std::nullopt);  // one sample
    progress.record(3'000'000, 101.0);
    EXPECT_EQ(progress.copied(), 3'000'000);
    EXPECT_EQ(progress.bytesPerSecond(), 1'000'000);
    // 7,000,000 bytes remain at 1,000,000 a second.
    EXPECT_EQ(progress.secondsLeft(), 7);
    EXPECT_EQ(progress.percent(), 30);
    EXPECT_EQ(progress.label(), "Copying from iPhone \u00B7 30%");
    progress.record(3'500'000, 104.5);  // both earlier samples are over 3 s old
    EXPECT_EQ(progress.bytesPerSecond(), std::nullopt);
    EXPECT_EQ(progress.secondsLeft(), std::nullopt);
    // Equality disregards the sample times, 104.5 against 0 here.
    EXPECT_EQ(progress, TransferProgress(10'000'000, 3'500'000, 0));

    TransferProgress window(100, 0, 100.0);
    window.record(10, 103.0);  // exactly 3 s old stays
    // 10 bytes in 3 seconds is 3.33, cut to 3.
    EXPECT_EQ(window.bytesPerSecond(), 3);
    window.record(10, 103.5);
    EXPECT_EQ(window.bytesPerSecond(), std::nullopt);  // no bytes within the window

    TransferProgress slow(100, 0, 0.0);
    slow.record(2, 3.0);
    // 2 bytes in 3 seconds is cut to 0. That is a known rate, unlike no value, but it cannot give
    // a time left.
    EXPECT_EQ(slow.bytesPerSecond(), 0);
    EXPECT_EQ(slow.secondsLeft(), std::nullopt);

    TransferProgress still(100, 0, 5.0);
    still.record(50, 5.0);  // time did not advance
    EXPECT_EQ(still.bytesPerSecond(), std::nullopt);
}

TEST(TransferProgress, Percent) {
    struct Case {
        std::int64_t total, copied;
        int percent;
        double fraction;
    };
    // The percentage is cut down, not rounded, and an empty file counts as fully copied.
    const std::vector<Case> cases = {
        {100, 29, 28, 0.29},  // 0.29 × 100 lies just below 29
        {0, 0, 100, 1.0},
        {3, 3, 100, 1.0},
        {1 << 20, 0, 0, 0.0},
        // A peer's count beyond the total saturates rather than overflowing.
        {1, INT64_MAX, INT32_MAX, 9.223372036854775807e18},
    };
    for (const auto& c : cases) {
        TransferProgress progress(c.total, c.copied, 0);
        EXPECT_EQ(progress.percent(), c.percent) << c.total << " " << c.copied;
        EXPECT_DOUBLE_EQ(progress.fraction(), c.fraction) << c.total << " " << c.copied;
    }
    EXPECT_EQ(TransferProgress(100, 29, 0).label(), "Copying from iPhone \u00B7 28%");
}

TEST(TransferProgress, AbsurdCountsAndTimes) {
    TransferProgress leap(INT64_MAX, INT64_MIN, 0.0);
    leap.record(INT64_MAX, 1e-300);
    // The step from the lowest to the highest 64-bit count does not fit in 64 bits, and the tiny
    // interval enlarges the rate further. The result stops at the maximum.
    EXPECT_EQ(leap.bytesPerSecond(), INT64_MAX);
    EXPECT_EQ(leap.secondsLeft(), 0);

    TransferProgress crawl(INT64_MAX, 0, 0.0);
    crawl.record(1, 1.0);
    // At one byte a second the remaining seconds far exceed 32 bits, so the value stops at the
    // largest.
    EXPECT_EQ(crawl.secondsLeft(), INT32_MAX);

    // Comparisons with NaN are false, so an elapsed time that is not a number must be rejected as
    // well as one of zero.
    TransferProgress nan(100, 0, std::nan(""));
    nan.record(50, 1.0);
    EXPECT_EQ(nan.bytesPerSecond(), std::nullopt);
}

}  // namespace
}  // namespace quillaro
