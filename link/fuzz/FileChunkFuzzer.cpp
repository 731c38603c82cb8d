// Reads the input as one files-channel payload. Anything but a chunk must end in
// FileChunk::Failure; a chunk must carry every byte after its header, read the same whether it
// keeps the payload's storage or copies it, and give the payload back unchanged.

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "quillaro/link/FileChunk.h"

using namespace quillaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> payload(data, size);
    std::optional<FileChunk> copied;
    std::optional<FileChunk::Failure> copyFailure, keepFailure;
    try {
        copied = FileChunk::fromPayload(payload);
    } catch (const FileChunk::Failure& failure) {
        copyFailure = failure;
    }
    std::optional<FileChunk> kept;
    try {
        kept = FileChunk::fromPayload(Bytes(payload.begin(), payload.end()));
    } catch (const FileChunk::Failure& failure) {
        keepFailure = failure;
    }
    if (copyFailure != keepFailure || copied.has_value() != kept.has_value()) std::abort();
    if (!copied) {
        const bool short_ = size < FileChunk::headerLength;
        if ((copyFailure->reason() == FileChunk::Failure::Case::tooShort) != short_) std::abort();
        return 0;
    }
    if (!(*copied == *kept)) std::abort();
    if (copied->bytes.size() != size - FileChunk::headerLength) std::abort();
    const Bytes again = copied->payload();
    if (!std::equal(again.begin(), again.end(), payload.begin(), payload.end())) std::abort();
    const auto header = FileChunk::header(copied->take, copied->offset, copied->bytes.size());
    if (!std::equal(header.begin(), header.end(), payload.begin())) std::abort();
    return 0;
}
