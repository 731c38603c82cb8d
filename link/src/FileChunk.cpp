/*
 * Packs and unpacks a piece of a file for the link. Bytes 0 to 15 of a payload hold the take, 16
 * to 23 the offset and 24 to 27 the byte count, both numbers big-endian, and the file's bytes
 * follow. header writes this layout and headerOf reads it, so the two must change together.
 */
#include "quillaro/link/FileChunk.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "BigEndian.h"
#include "LinkTexts.h"

namespace quillaro {
namespace {

std::string_view describe(FileChunk::Failure::Case reason) {
    return reason == FileChunk::Failure::Case::tooShort ? linkTexts::chunkTooShort : linkTexts::chunkLengthMismatch;
}

}  // namespace

FileChunk::Failure::Failure(Case reason) : Error(std::string(describe(reason))), reason_(reason) {}

namespace {

// The take and offset of a payload whose header says exactly the bytes that follow it.
FileChunk headerOf(std::span<const std::uint8_t> payload) {
    // This check comes first because the reads below need a full header, and because the
    // subtraction in the length test would otherwise wrap around.
    if (payload.size() < FileChunk::headerLength) throw FileChunk::Failure(FileChunk::Failure::Case::tooShort);
    FileChunk chunk;
    std::copy_n(payload.begin(), 16, chunk.take.bytes.begin());
    chunk.offset = static_cast<std::int64_t>(bigEndian::read<std::uint64_t>(payload.subspan(16)));
    const std::uint64_t count = bigEndian::read<std::uint32_t>(payload.subspan(24));
    // A payload with too many bytes is refused just like one cut short.
    if (static_cast<std::uint64_t>(payload.size() - FileChunk::headerLength) != count)
        throw FileChunk::Failure(FileChunk::Failure::Case::lengthMismatch);
    return chunk;
}

}  // namespace

FileChunk FileChunk::fromPayload(std::span<const std::uint8_t> payload) {
    FileChunk chunk = headerOf(payload);
    chunk.bytes.assign(payload.begin() + headerLength, payload.end());
    return chunk;
}

// Reuses the payload's own buffer: erasing the header moves the file bytes to the front without a
// second allocation. The header has to be read before that, as the erase overwrites it.
FileChunk FileChunk::fromPayload(Bytes&& payload) {
    FileChunk chunk = headerOf(payload);
    payload.erase(payload.begin(), payload.begin() + headerLength);
    chunk.bytes = std::move(payload);
    return chunk;
}

std::array<std::uint8_t, FileChunk::headerLength> FileChunk::header(const Uuid& take, std::int64_t offset,
                                                                    std::size_t count) {
    // The count has four bytes in the header; a larger one would lose its upper bits there.
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("A file chunk must be shorter than 4 GiB.");
    std::array<std::uint8_t, headerLength> out{};
    std::copy(take.bytes.begin(), take.bytes.end(), out.begin());
    // The highest byte goes first: offset 258, or 0x0102, puts 1 in byte 22 and 2 in byte 23 and
    // leaves 16 to 21 zero.
    for (std::size_t i = 0; i < 8; ++i)
        out[16 + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(offset) >> (56 - 8 * i));
    for (std::size_t i = 0; i < 4; ++i) out[24 + i] = static_cast<std::uint8_t>(count >> (24 - 8 * i));
    return out;
}

Bytes FileChunk::payload() const {
    const auto head = header(take, offset, bytes.size());
    Bytes out(headerLength + bytes.size());
    std::copy(head.begin(), head.end(), out.begin());
    std::copy(bytes.begin(), bytes.end(), out.begin() + headerLength);
    return out;
}

}  // namespace quillaro
