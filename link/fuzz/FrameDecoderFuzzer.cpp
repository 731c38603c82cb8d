// Feeds a frame decoder the input cut into feeds by its own bytes: the first byte picks the
// maximum payload (the default, or 0 to 127 so that limits are met often), then each feed is a
// length byte followed by that many bytes (0: an empty feed). Checks that every byte is
// accounted for, the buffer bound, that a failure sticks, and that the cut does not change the
// frames.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "quillaro/link/FrameDecoder.h"

using quillaro::Bytes;
using quillaro::FrameDecoder;
using quillaro::LinkFrame;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

std::optional<FrameDecoder::Failure> feedCatching(FrameDecoder& decoder, std::span<const std::uint8_t> bytes,
                                                  std::vector<LinkFrame>& frames) {
    try {
        auto out = decoder.feed(bytes);
        frames.insert(frames.end(), out.begin(), out.end());
        return std::nullopt;
    } catch (const FrameDecoder::Failure& failure) {
        return failure;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::int64_t maximum = data[0] < 128 ? FrameDecoder::defaultMaximumPayload : data[0] - 128;
    std::span<const std::uint8_t> input(data + 1, size - 1);

    FrameDecoder decoder(maximum);
    std::vector<LinkFrame> frames;
    Bytes fed;
    std::optional<FrameDecoder::Failure> failure;
    while (!input.empty()) {
        const std::size_t n = std::min<std::size_t>(input[0], input.size() - 1);
        const auto chunk = input.subspan(1, n);
        input = input.subspan(1 + n);
        std::vector<LinkFrame> cut;
        const auto failed = feedCatching(decoder, chunk, cut);
        fed.insert(fed.end(), chunk.begin(), chunk.end());
        if (failure) {
            // Finished: every later feed fails alike and returns nothing.
            check(failed && *failed == *failure && cut.empty());
            continue;
        }
        if (failed) {
            failure = failed;
            check(cut.empty());
            continue;
        }
        check(decoder.bufferedBytes() <= std::size_t(4 + maximum));
        frames.insert(frames.end(), cut.begin(), cut.end());
    }
    if (failure) {
        std::vector<LinkFrame> none;
        const auto again = feedCatching(decoder, {}, none);
        check(again && *again == *failure && none.empty());
        return 0;
    }
    std::size_t framed = decoder.bufferedBytes();
    for (const auto& frame : frames) {
        check(std::int64_t(frame.payload.size()) <= maximum);
        framed += 5 + frame.payload.size();
    }
    check(framed == fed.size());

    // The whole stream in one feed gives the same frames.
    FrameDecoder whole(maximum);
    std::vector<LinkFrame> once;
    check(!feedCatching(whole, fed, once));
    check(once == frames);
    Bytes again;
    for (const auto& frame : frames) {
        const Bytes encoded = frame.encoded();
        again.insert(again.end(), encoded.begin(), encoded.end());
    }
    check(std::equal(again.begin(), again.end(), fed.begin()));
    return 0;
}
