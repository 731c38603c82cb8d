#include "TakeDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "quillaro/link-transport/TakeFetchError.h"
#include "quillaro/link/StreamingSHA256.h"
#include "quillaro/platform/FileError.h"

namespace quillaro::transport_detail {
namespace {

constexpr std::size_t digestBlock = 1'048'576;

// The partial file's size, or -1 when it cannot be read.
std::int64_t sizeOf(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? std::int64_t(status.st_size) : -1;
}

// The bytes of the partial file to keep: a torn last chunk goes, and so does a file longer
// than the offer, which cannot be a start of it.
std::int64_t keptLength(std::int64_t size, std::int64_t byteCount, std::int64_t chunkSize) {
    if (size < 0 || size > byteCount) return 0;
    if (size == byteCount) return size;
    return size / chunkSize * chunkSize;
}

Descriptor openForWriting(const std::filesystem::path& path) {
    Descriptor handle(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (!handle) throw FileError(FileError::Operation::create, errno, path);
    return handle;
}

}  // namespace

bool isDigestText(const std::string& text) {
    if (text.size() != 64) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

TakeDownload::TakeDownload(FileOffer offer, const std::filesystem::path& folder, std::int64_t chunkSize, double now)
    : offer_(std::move(offer)),
      partial_(folder / (offer_.take.text() + ".partial")),
      finished_(folder / (offer_.take.text() + ".mov")),
      // Judges the offer's size before any file is touched.
      plan_(offer_.take, offer_.byteCount, chunkSize),
      handle_(openForWriting(partial_)) {
    const std::int64_t size = sizeOf(handle_.get());
    const std::int64_t kept = keptLength(size, offer_.byteCount, chunkSize);
    // A file cut to the length it has would still count as truncated, which makes ext4 push the
    // whole copy to disk at close, in the middle of the digest: only a real cut is made.
    if ((size != kept && ::ftruncate(handle_.get(), kept) != 0) || ::lseek(handle_.get(), 0, SEEK_END) < 0) {
        throw FileError(FileError::Operation::save, errno, partial_);
    }
    plan_.resume(kept);
    sequencer_ = ChunkSequencer(kept);
    progress_ = TransferProgress(offer_.byteCount, kept, now);
}

std::optional<ChunkRequest> TakeDownload::nextRequest(std::int64_t window) {
    auto indices = plan_.topUp(window);
    if (indices.empty()) return std::nullopt;
    return ChunkRequest{offer_.take, plan_.chunkSize(), std::move(indices)};
}

bool TakeDownload::receive(FileChunk chunk, double at) {
    const bool asked = chunk.offset >= 0 && chunk.offset % plan_.chunkSize() == 0 &&
                       plan_.isInFlight(chunk.offset / plan_.chunkSize());
    if (!asked && chunk.offset != sequencer_.nextOffset()) {
        ++unasked_;
        return false;
    }
    if (!plan_.receive(chunk)) return false;
    for (const auto& piece : sequencer_.accept(std::move(chunk))) {
        const std::string_view bytes(reinterpret_cast<const char*>(piece.data()), piece.size());
        if (!writeAll(handle_.get(), bytes)) throw FileError(FileError::Operation::save, errno, partial_);
    }
    mostWaiting_ = std::max(mostWaiting_, sequencer_.waitingBytes());
    progress_.record(sequencer_.nextOffset(), at);
    return true;
}

void TakeDownload::close() { handle_.close(); }

std::filesystem::path TakeDownload::finish() {
    close();
    const std::string digest = StreamingSHA256::hex(partial_, digestBlock);
    if (digest != offer_.sha256) {
        discard();
        throw TakeFetchError::checksumMismatch();
    }
    std::error_code ignored;
    std::filesystem::remove(finished_, ignored);
    if (::rename(partial_.c_str(), finished_.c_str()) != 0) throw FileError(FileError::Operation::move, errno, partial_);
    return finished_;
}

void TakeDownload::discard() {
    std::error_code ignored;
    std::filesystem::remove(partial_, ignored);
}

}  // namespace quillaro::transport_detail
