#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "quillaro/link/LinkFrame.h"
#include "quillaro/platform/Error.h"

namespace quillaro {

// Cuts the bytes of one connection back into frames. A header is judged as soon as its five
// bytes are in: an unknown channel or a length above the maximum fails before any of its payload
// is buffered, so the buffer never holds more than 4 + maximumPayload bytes between calls. A
// failure sticks: the offending header stays at the front, and every later feed fails alike.
class FrameDecoder {
public:
    static constexpr std::int64_t defaultMaximumPayload = 8'388'608;

    class Failure : public Error {
    public:
        enum class Kind { tooLarge, unknownChannel };

        static Failure tooLarge(std::int64_t length);
        static Failure unknownChannel(std::uint8_t channel);

        Kind kind() const { return kind_; }
        // The announced length (0 to 4294967295) or the channel byte (3 to 255).
        std::int64_t value() const { return value_; }
        bool operator==(const Failure& other) const { return kind_ == other.kind_ && value_ == other.value_; }

    private:
        Failure(Kind kind, std::int64_t value, const std::string& message)
            : Error(message), kind_(kind), value_(value) {}
        Kind kind_;
        std::int64_t value_;
    };

    explicit FrameDecoder(std::int64_t maximumPayload) : maximumPayload_(maximumPayload) {}

    std::int64_t maximumPayload() const { return maximumPayload_; }
    std::size_t bufferedBytes() const;

    // Appends the bytes (also none), then returns the frames now complete, in stream order. Throws
    // Failure, dropping the frames cut earlier in the same call.
    std::vector<LinkFrame> feed(std::span<const std::uint8_t> bytes);

private:
    // A judged header whose payload is being collected, straight into the frame's own storage.
    struct Collecting {
        LinkChannel channel;
        std::size_t length;
        Bytes payload;
    };

    std::int64_t maximumPayload_;
    Bytes header_;  // the bytes of a header not yet complete, or the failing one
    std::optional<Collecting> collecting_;
};

}  // namespace quillaro
