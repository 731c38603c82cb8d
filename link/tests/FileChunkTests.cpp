/*
 * Checks the payload that carries a piece of a file and the sequencer that puts such pieces back
 * in order. A payload is a 28-byte header, made of a 16-byte take, an 8-byte offset and a 4-byte
 * count, both big-endian, and then the bytes counted. The helpers build payloads by hand, so the
 * reader is checked against bytes that its own writer did not make. FileChunk::fromPayload either
 * copies from a span or takes over a buffer given away, and both must agree. ChunkSequencer holds
 * chunks that come early and releases them once the gap before them is filled.
 */
#include "quillaro/link/ChunkSequencer.h"
#include "quillaro/link/FileChunk.h"
#include "quillaro/link/FrameDecoder.h"

#include <optional>
#include <unordered_set>

#include <gtest/gtest.h>

namespace quillaro {
namespace {


const Uuid take = *Uuid::parse("00112233-4455-6677-8899-AABBCCDDEEFF");

// Shifting writes the highest byte first whatever the byte order of the machine. The shift is
// signed because the loops end when it falls below zero.
Bytes header(std::uint64_t offset, std::uint32_t count) {
    Bytes out(take.bytes.begin(), take.bytes.end());
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(offset >> shift));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(count >> shift));
    return out;
}

// The header states count while actual bytes follow, so a test can make the two disagree. The
// bytes are multiples of 7 cut to 8 bits: 0, 7, 14 and so on up to 252, then 3.
Bytes payloadOf(std::uint64_t offset, std::uint32_t count, std::size_t actual) {
    Bytes out = header(offset, count);
    for (std::size_t i = 0; i < actual; ++i) out.push_back(static_cast<std::uint8_t>(i * 7));
    return out;
}

// The failure of reading a payload, which a payload given away to the chunk must fail alike.
FileChunk::Failure::Case failureOf(const Bytes& payload) {
    // Stays empty if the first read succeeds, so the comparison below also fails when only one of
    // the two ways refuses the payload.
    std::optional<FileChunk::Failure::Case> given;
    try {
        // A temporary copy is given away, which leaves the caller's payload whole for the second
        // read.
        FileChunk::fromPayload(Bytes(payload));
    } catch (const FileChunk::Failure& failure) {
        given = failure.reason();
    }
    try {
        FileChunk::fromPayload(std::span(payload));
    } catch (const FileChunk::Failure& failure) {
        EXPECT_EQ(given, failure.reason()) << "a payload given away";
        return failure.reason();
    }
    // Reached when the span is read without a failure. The value returned after it means nothing;
    // the recorded failure is what ends the test badly.
    ADD_FAILURE() << "read without failure";
    return {};
}

TEST(FileChunk, ReaderFailures) {
    using F = FileChunk::Failure::Case;
    struct Case {
        const char* name;
        Bytes payload;
        F failure;
    };
    // 27 bytes are one short of a header. The rows with 10 bytes have a whole header and a count
    // off by one either way, so surplus bytes are refused just like absent ones.
    const std::vector<Case> cases = {
        {"empty", {}, F::tooShort},
        {"27 bytes", Bytes(27, 0), F::tooShort},
        {"count 11 over 10 bytes", payloadOf(0, 11, 10), F::lengthMismatch},
        {"count 9 over 10 bytes", payloadOf(0, 9, 10), F::lengthMismatch},
        // The count is compared in 64 bits, so a count of 2^32 - 1 never wraps to a match.
        {"count FF FF FF FF over nothing", payloadOf(0, 0xFFFFFFFF, 0), F::lengthMismatch},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.payload), c.failure) << c.name;
    EXPECT_EQ(FileChunk::Failure(F::tooShort), FileChunk::Failure(F::tooShort));
    EXPECT_FALSE(FileChunk::Failure(F::tooShort) == FileChunk::Failure(F::lengthMismatch));
    std::unordered_set<FileChunk::Failure> failures{FileChunk::Failure(F::tooShort), FileChunk::Failure(F::tooShort)};
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_FALSE(std::string(FileChunk::Failure(F::lengthMismatch).what()).empty());
}

TEST(FileChunk, ReadsTheHeaderBigEndian) {
    const auto empty = FileChunk::fromPayload(header(0, 0));
    EXPECT_EQ(empty, (FileChunk{take, 0, {}}));

    Bytes golden = header(0, 0);
    const Bytes offsetBytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00};
    // The offset starts right after the 16 bytes of the take. 00 10 00 00 in its low half is
    // 1'048'576.
    std::copy(offsetBytes.begin(), offsetBytes.end(), golden.begin() + 16);
    EXPECT_EQ(FileChunk::fromPayload(golden).offset, 1'048'576);

    const auto big = FileChunk::fromPayload(payloadOf(0, 1'048'576, 1'048'576));
    EXPECT_EQ(big.bytes.size(), 1'048'576u);
    const auto written = big.payload();
    // Bytes 24 to 27 hold the count, and the whole payload is 1'048'576 bytes plus the 28 of the
    // header.
    EXPECT_EQ(Bytes(written.begin() + 24, written.begin() + 28), (Bytes{0x00, 0x10, 0x00, 0x00}));
    EXPECT_EQ(written.size(), 1'048'604u);

    // The top bit set is a negative offset, left for the plan to refuse.
    EXPECT_EQ(FileChunk::fromPayload(header(0xFFFFFFFFFFF00000, 0)).offset, -1'048'576);
}

TEST(FileChunk, SliceReadsAsItsOwnBuffer) {
    const Bytes chunk = payloadOf(4096, 5, 5);
    // Filler surrounds the payload, three bytes before and four after. It would turn up in the
    // result if the reader counted from the start of the buffer or ran past the slice.
    Bytes larger(3 + chunk.size() + 4, 0xEE);
    std::copy(chunk.begin(), chunk.end(), larger.begin() + 3);
    auto read = FileChunk::fromPayload(std::span(larger).subspan(3, chunk.size()));
    EXPECT_EQ(read, FileChunk::fromPayload(chunk));
    larger.assign(larger.size(), 0);  // the chunk keeps its own copy
    EXPECT_EQ(read.bytes, (Bytes{0, 7, 14, 21, 28}));
}

TEST(FileChunk, APayloadGivenAwayBecomesTheChunksBytes) {
    const Bytes payload = payloadOf(1'048'576, 300, 300);
    Bytes given = payload;
    // Noted before the move. The chunk's bytes must later begin at this address, where the header
    // stood, so the storage is reused and the bytes are moved down over the header.
    const std::uint8_t* storage = given.data();
    const auto chunk = FileChunk::fromPayload(std::move(given));
    EXPECT_EQ(chunk, FileChunk::fromPayload(std::span(payload)));
    EXPECT_EQ(chunk.bytes.data(), storage) << "no copy of the bytes";
    const auto head = FileChunk::header(take, 1'048'576, 300);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), payload.begin()));
    // -1 has all bits set, so the first offset byte, at index 16, is FF.
    EXPECT_EQ(FileChunk::header(take, -1, 0)[16], 0xFF);
}

TEST(FileChunk, WritesWhatItReads) {
    const FileChunk chunk{Uuid::random(), 7'340'032, Bytes{1, 2, 3, 250}};
    const auto payload = chunk.payload();
    ASSERT_EQ(payload.size(), FileChunk::headerLength + 4);
    EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 16), Bytes(chunk.take.bytes.begin(), chunk.take.bytes.end()));
    EXPECT_EQ(FileChunk::fromPayload(payload), chunk);
    const FileChunk negative{take, -1, {}};
    EXPECT_EQ(FileChunk::fromPayload(negative.payload()), negative);

    // The largest chunk a receiver with the default limit takes travels in one files frame.
    const FileChunk largest{take, 0, Bytes(FrameDecoder::defaultMaximumPayload - FileChunk::headerLength, 5)};
    EXPECT_EQ(largest.frame(), (LinkFrame{LinkChannel::files, largest.payload()}));
    // The header length was taken off the chunk's bytes, so this payload is exactly the maximum
    // and has to pass the limit.
    FrameDecoder decoder(FrameDecoder::defaultMaximumPayload);
    const auto frames = decoder.feed(largest.frame().encoded());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(FileChunk::fromPayload(frames[0].payload), largest);
}

Bytes filled(std::size_t count, std::uint8_t value) { return Bytes(count, value); }

TEST(ChunkSequencer, ReleasesInFileOrder) {
    constexpr std::int64_t mib = 1'048'576;
    ChunkSequencer sequencer(0);
    // The second MiB arrives first and has to wait. The first MiB then releases both as separate
    // pieces, in file order.
    EXPECT_TRUE(sequencer.accept({take, mib, filled(mib, 2)}).empty());
    EXPECT_EQ(sequencer.waitingBytes(), mib);
    const auto ready = sequencer.accept({take, 0, filled(mib, 1)});
    ASSERT_EQ(ready.size(), 2u);
    EXPECT_EQ(ready[0], filled(mib, 1));
    EXPECT_EQ(ready[1], filled(mib, 2));
    EXPECT_EQ(sequencer.nextOffset(), 2 * mib);
    EXPECT_EQ(sequencer.waitingBytes(), 0);

    // Starting at 2 MiB stands for a file that is already there up to that point. A chunk that
    // ends at or before the position is dropped: it is neither released nor held.
    ChunkSequencer resumed(2 * mib);
    EXPECT_TRUE(resumed.accept({take, mib, filled(mib, 3)}).empty());
    EXPECT_EQ(resumed.waitingBytes(), 0);
    EXPECT_EQ(resumed.nextOffset(), 2 * mib);
}

TEST(ChunkSequencer, HeldChunks) {
    ChunkSequencer sequencer(0);
    sequencer.accept({take, 10, filled(10, 1)});
    // Held chunks are kept by offset, so this one replaces the first and the waiting bytes fall
    // from 10 to 4. The position later ends at 10 + 4 = 14.
    sequencer.accept({take, 10, filled(4, 2)});  // the later copy wins
    EXPECT_EQ(sequencer.waitingBytes(), 4);
    auto ready = sequencer.accept({take, 0, filled(10, 0)});
    ASSERT_EQ(ready.size(), 2u);
    EXPECT_EQ(ready[1], filled(4, 2));
    EXPECT_EQ(sequencer.nextOffset(), 14);

    // An empty chunk at the position comes back as one empty piece, and the position stays.
    ready = sequencer.accept({take, 14, {}});
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_TRUE(ready[0].empty());
    EXPECT_EQ(sequencer.nextOffset(), 14);

    // The position is 14, so both chunks wait. They share bytes 23 to 25, but waitingBytes counts
    // each in full: 6 + 6 = 12.
    sequencer.accept({take, 20, filled(6, 1)});
    sequencer.accept({take, 23, filled(6, 1)});  // inside a held stretch: held until the loss
    EXPECT_EQ(sequencer.waitingBytes(), 12);
    // A loss drops what is held but not the position, since bytes up to 14 were already released.
    // The chunk at 20 therefore has to be sent again, and it waits again.
    sequencer.connectionLost();
    EXPECT_EQ(sequencer.waitingBytes(), 0);
    EXPECT_EQ(sequencer.nextOffset(), 14);
    EXPECT_TRUE(sequencer.accept({take, 20, filled(6, 1)}).empty());
}

}  // namespace
}  // namespace quillaro
