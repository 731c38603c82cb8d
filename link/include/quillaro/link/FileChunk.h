#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "quillaro/link/LinkFrame.h"
#include "quillaro/platform/Bytes.h"
#include "quillaro/platform/Error.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// One piece of a take file on the files channel: a 28-byte header (the take's 16 UUID bytes, the
// offset as a big-endian signed 64-bit number, the byte count as a big-endian unsigned 32-bit
// number) and then the bytes.
struct FileChunk {
    // A files-channel payload that is not a chunk.
    class Failure : public Error {
    public:
        enum class Case { tooShort, lengthMismatch };

        explicit Failure(Case reason);
        Case reason() const { return reason_; }
        bool operator==(const Failure& other) const { return reason_ == other.reason_; }

    private:
        Case reason_;
    };

    static constexpr std::size_t headerLength = 28;

    Uuid take;
    std::int64_t offset = 0;
    Bytes bytes;

    // Reads a whole payload; the chunk owns a copy of its bytes. Throws Failure.
    static FileChunk fromPayload(std::span<const std::uint8_t> payload);
    // The same, keeping the payload's own storage for the bytes rather than copying them.
    static FileChunk fromPayload(Bytes&& payload);
    // The payload bytes. A chunk holds at most one chunk size, far below the 4 GiB its count
    // field can express: no sender makes a larger one, so it is a programming error
    // (std::length_error) rather than a wrong count.
    Bytes payload() const;
    // The header of a chunk of `count` bytes, for a payload built in place. Throws as payload().
    static std::array<std::uint8_t, headerLength> header(const Uuid& take, std::int64_t offset, std::size_t count);
    // The files-channel frame carrying the payload.
    LinkFrame frame() const { return {LinkChannel::files, payload()}; }

    bool operator==(const FileChunk&) const = default;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::FileChunk::Failure> {
    std::size_t operator()(const quillaro::FileChunk::Failure& f) const noexcept {
        return static_cast<std::size_t>(f.reason());
    }
};
