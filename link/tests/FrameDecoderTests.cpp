/*
 * Checks the framing that carries messages over a byte stream: a channel byte, a four-byte
 * big-endian length, then the payload. FrameDecoder::feed takes bytes in whatever pieces they
 * come, returns the frames completed by that call and buffers the rest. A header is judged as soon
 * as its five bytes are in, before its payload arrives, and this keeps the buffer bounded. Once a
 * feed has failed, the decoder stays failed and reports the same failure again.
 */
#include "quillaro/link/FrameDecoder.h"

#include <string>

#include <gtest/gtest.h>

namespace quillaro {
namespace {

using Failure = FrameDecoder::Failure;

// A string_view carries its length, so a payload may contain zero bytes.
LinkFrame frame(LinkChannel channel, std::string_view text) { return {channel, Bytes(text.begin(), text.end())}; }

// Nothing separates the frames in the stream; a reader finds the borders from the lengths alone.
Bytes concat(const std::vector<LinkFrame>& frames) {
    Bytes bytes;
    for (const auto& f : frames) {
        const Bytes e = f.encoded();
        bytes.insert(bytes.end(), e.begin(), e.end());
    }
    return bytes;
}

// The failure of one feed, or nothing when it succeeds.
std::optional<Failure> failureOf(FrameDecoder& decoder, const Bytes& bytes, std::vector<LinkFrame>* frames = nullptr) {
    try {
        auto out = decoder.feed(bytes);
        // Assigned only after feed returns, so when it throws the caller's vector stays as it was.
        if (frames) *frames = std::move(out);
        return std::nullopt;
    } catch (const Failure& failure) {
        return failure;
    }
}

TEST(LinkFrame, GoldenBytes) {
    EXPECT_EQ(frame(LinkChannel::control, "abc").encoded(), (Bytes{0x00, 0x00, 0x00, 0x00, 0x03, 0x61, 0x62, 0x63}));
    EXPECT_EQ(frame(LinkChannel::files, "").encoded(), (Bytes{0x02, 0x00, 0x00, 0x00, 0x00}));
    // The mask leaves 0x20304, which is 131'844 bytes. The payload stays small, yet the length
    // bytes 02, 03 and 04 all differ, so a wrong byte order would show.
    const LinkFrame big{LinkChannel::preview, Bytes(0x01020304 & 0xFFFFF, 7)};
    const Bytes encoded = big.encoded();
    EXPECT_EQ(Bytes(encoded.begin(), encoded.begin() + 5), (Bytes{0x01, 0x00, 0x02, 0x03, 0x04}));
    EXPECT_EQ(encoded.size(), 5 + big.payload.size());

    FrameDecoder decoder(FrameDecoder::defaultMaximumPayload);
    // An empty frame is complete with its header and comes out without waiting for further bytes.
    EXPECT_EQ(decoder.feed(Bytes{0x02, 0x00, 0x00, 0x00, 0x00}), (std::vector<LinkFrame>{frame(LinkChannel::files, "")}));
    EXPECT_EQ(rawValue(LinkChannel::files), 2);
    EXPECT_EQ(fromRawValue<LinkChannel>(std::int64_t(1)), LinkChannel::preview);
    EXPECT_EQ(fromRawValue<LinkChannel>(std::int64_t(3)), std::nullopt);
    EXPECT_EQ(allCases<LinkChannel>().size(), 3u);
}

TEST(FrameDecoder, EverySplitOfAStreamGivesTheSameFrames) {
    // The mix holds empty payloads, bytes that are not text, and a length of 300 that needs two
    // bytes. The explicit length 3 is needed because the text starts with a zero byte, where a
    // plain string would end.
    const std::vector<LinkFrame> frames = {frame(LinkChannel::control, R"({"v":1,"type":"ping","body":{"sentAt":1}})"),
                                           frame(LinkChannel::files, ""), frame(LinkChannel::preview, std::string_view("\x00\x01\xFF", 3)),
                                           frame(LinkChannel::files, std::string(300, 'x')),
                                           frame(LinkChannel::control, "{}")};
    const Bytes stream = concat(frames);
    // The split runs from 0 to the full size, so it falls inside headers, inside payloads, between
    // frames and at both ends. The empty feed in between must neither complete nor lose anything.
    for (std::size_t split = 0; split <= stream.size(); ++split) {
        FrameDecoder decoder(FrameDecoder::defaultMaximumPayload);
        auto out = decoder.feed(std::span(stream).first(split));
        const auto empty = decoder.feed({});
        out.insert(out.end(), empty.begin(), empty.end());
        const auto rest = decoder.feed(std::span(stream).subspan(split));
        out.insert(out.end(), rest.begin(), rest.end());
        ASSERT_EQ(out, frames) << "split at " << split;
        EXPECT_EQ(decoder.bufferedBytes(), 0u);
    }
    FrameDecoder byteByByte(FrameDecoder::defaultMaximumPayload);
    std::vector<LinkFrame> out;
    std::vector<std::size_t> completedAt;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const auto got = byteByByte.feed(std::span(stream).subspan(i, 1));
        if (!got.empty()) completedAt.push_back(i);
        out.insert(out.end(), got.begin(), got.end());
        EXPECT_TRUE(byteByByte.feed({}).empty());
    }
    EXPECT_EQ(out, frames);
    std::vector<std::size_t> lastBytes;
    std::size_t end = 0;
    // Adds up the whole frames so far; one less is the index of the frame's last byte. An empty
    // frame moves the end on by just its five header bytes.
    for (const auto& f : frames) lastBytes.push_back((end += 5 + f.payload.size()) - 1);
    EXPECT_EQ(completedAt, lastBytes) << "each frame comes out with its last byte";

    FrameDecoder partial(FrameDecoder::defaultMaximumPayload);
    // The last frame takes 11 bytes. Holding back three leaves its header and "abc" buffered, and
    // the second feed completes it.
    const Bytes twoAndAHalf = concat({frames[0], frames[1], frame(LinkChannel::control, "abcdef")});
    EXPECT_EQ(partial.feed(std::span(twoAndAHalf).first(twoAndAHalf.size() - 3)).size(), 2u);
    EXPECT_EQ(partial.feed(std::span(twoAndAHalf).last(3)), (std::vector<LinkFrame>{frame(LinkChannel::control, "abcdef")}));
}

TEST(FrameDecoder, LimitsAreJudgedAtTheHeader) {
    struct Case {
        const char* name;
        std::int64_t maximum;
        Bytes bytes;
        std::optional<Failure> failure;  // nothing: accepted
        std::size_t failsAtByte = 0;     // 1-based; when the failure shows
    };
    // The maximum counts payload bytes without the header, so 16 passes and 17 does not. The
    // length is read as unsigned: FF FF FF FF is 4294967295 and not -1.
    const std::vector<Case> cases = {
        {"the maximum is accepted", 16, {0x01, 0, 0, 0, 16}, std::nullopt},
        {"one more fails at the fifth byte", 16, {0x01, 0, 0, 0, 17}, Failure::tooLarge(17), 5},
        {"FF FF FF FF under the default", FrameDecoder::defaultMaximumPayload, {0x00, 0xFF, 0xFF, 0xFF, 0xFF},
         Failure::tooLarge(4294967295), 5},
        {"channel 3 fails at the fifth byte", 16, {0x03, 0, 0, 0, 1}, Failure::unknownChannel(3), 5},
        {"channel first: 7 with an oversized length", 16, {0x07, 0xFF, 0xFF, 0xFF, 0xFF}, Failure::unknownChannel(7), 5},
        {"channel 255", 16, {0xFF, 0, 0, 0, 0}, Failure::unknownChannel(255), 5},
    };
    for (const auto& c : cases) {
        FrameDecoder decoder(c.maximum);
        std::optional<Failure> failure;
        std::size_t at = 0;
        // Feeding single bytes shows which one raises the failure. The loop has to stop there,
        // because the failure would come again with the next byte and move the count on.
        for (std::size_t i = 0; i < c.bytes.size() && !failure; ++i) {
            failure = failureOf(decoder, Bytes{c.bytes[i]});
            at = i + 1;
        }
        EXPECT_EQ(failure, c.failure) << c.name;
        if (c.failure) {
            EXPECT_EQ(at, c.failsAtByte) << c.name;
        }
        // A whole frame is 5 + maximum bytes, but its last byte completes it and it leaves the
        // buffer. At most 4 + maximum bytes can therefore be waiting after a feed.
        EXPECT_LE(decoder.bufferedBytes(), std::size_t(4 + c.maximum)) << c.name;
    }
    // The accepted maximum comes out once its payload is in.
    FrameDecoder decoder(16);
    decoder.feed(Bytes{0x01, 0, 0, 0, 16});
    EXPECT_TRUE(decoder.feed(Bytes(15, 'p')).empty());
    EXPECT_EQ(decoder.feed(Bytes{'p'}), (std::vector<LinkFrame>{{LinkChannel::preview, Bytes(16, 'p')}}));
    const auto failure = Failure::tooLarge(17);
    EXPECT_EQ(failure.kind(), Failure::Kind::tooLarge);
    EXPECT_EQ(failure.value(), 17);
    EXPECT_FALSE(std::string(failure.what()).empty());
}

TEST(FrameDecoder, AFailureSticksAndDropsTheFramesOfItsCall) {
    FrameDecoder decoder(FrameDecoder::defaultMaximumPayload);
    Bytes bytes = frame(LinkChannel::control, "ok").encoded();
    const Bytes bad{0x09, 0, 0, 0, 1};
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    std::vector<LinkFrame> frames;
    // The good frame came before the bad header in the same call. As feed throws instead of
    // returning, that frame is not handed out.
    EXPECT_EQ(failureOf(decoder, bytes, &frames), Failure::unknownChannel(9));
    EXPECT_TRUE(frames.empty());
    // The seven bytes of the "ok" frame have left the buffer by then; the five of the bad header
    // are what remains.
    EXPECT_EQ(decoder.bufferedBytes(), 5u) << "only the failing header stays";
    // Neither an empty feed nor a valid frame clears the failure. After a bad header there is no
    // telling where the next frame begins.
    for (const Bytes& more : {Bytes{}, frame(LinkChannel::control, "fine").encoded(), Bytes(100, 0)}) {
        EXPECT_EQ(failureOf(decoder, more), Failure::unknownChannel(9));
    }

    FrameDecoder tooLarge(8);
    // The length bytes 00 00 01 00 are 256, over the maximum of 8. The empty feed after it must
    // still throw.
    EXPECT_EQ(failureOf(tooLarge, Bytes{0x00, 0, 0, 1, 0}), Failure::tooLarge(256));
    EXPECT_EQ(failureOf(tooLarge, Bytes{}), Failure::tooLarge(256));
}

TEST(FrameDecoder, TheBufferNeverHoldsMoreThanOneMaximalFrame) {
    const std::int64_t maximum = 1000;
    FrameDecoder decoder(maximum);
    Bytes stream;
    // Full, empty and nearly full frames follow each other, so pieces of 97 bytes often hold the
    // end of one frame and the start of the next.
    for (int n : {1000, 0, 999, 1000, 3}) {
        const Bytes e = LinkFrame{LinkChannel::files, Bytes(std::size_t(n), 'z')}.encoded();
        stream.insert(stream.end(), e.begin(), e.end());
    }
    std::size_t frames = 0;
    for (std::size_t at = 0; at < stream.size(); at += 97) {
        // The stream has 3002 payload and 25 header bytes. After 31 pieces of 97 only 20 are left,
        // and std::min keeps the last piece inside the stream.
        frames += decoder.feed(std::span(stream).subspan(at, std::min<std::size_t>(97, stream.size() - at))).size();
        EXPECT_LE(decoder.bufferedBytes(), std::size_t(4 + maximum));
    }
    EXPECT_EQ(frames, 5u);
}

}  // namespace
}  // namespace quillaro
