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

FileChunk FileChunk::fromPayload(std::span<const std::uint8_t> payload) {
    if (payload.size() < headerLength) throw Failure(Failure::Case::tooShort);
    FileChunk chunk;
    std::copy_n(payload.begin(), 16, chunk.take.bytes.begin());
    chunk.offset = static_cast<std::int64_t>(bigEndian::read<std::uint64_t>(payload.subspan(16)));
    const std::uint64_t count = bigEndian::read<std::uint32_t>(payload.subspan(24));
    if (static_cast<std::uint64_t>(payload.size() - headerLength) != count) throw Failure(Failure::Case::lengthMismatch);
    chunk.bytes.assign(payload.begin() + headerLength, payload.end());
    return chunk;
}

Bytes FileChunk::payload() const {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("A file chunk must be shorter than 4 GiB.");
    Bytes out;
    out.reserve(headerLength + bytes.size());
    out.insert(out.end(), take.bytes.begin(), take.bytes.end());
    bigEndian::append(out, static_cast<std::uint64_t>(offset));
    bigEndian::append(out, static_cast<std::uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

}  // namespace quillaro
