#pragma once

#include <filesystem>
#include <optional>

#include "quillaro/link/ChunkSequencer.h"
#include "quillaro/link/FileOffer.h"
#include "quillaro/link/TakeInventory.h"
#include "quillaro/link/TransferPlan.h"
#include "quillaro/link/TransferProgress.h"
#include "quillaro/platform/Descriptor.h"

namespace quillaro::transport_detail {

// One take file being fetched: the partial file on disk, open for appending, and the plan,
// sequencer and progress of its chunks. File failures are thrown as FileError.
class TakeDownload {
public:
    // Keeps the whole chunks already in "<take>.partial" (all of it when it is complete, none when
    // it is longer than the offer), creating the file when there is none.
    TakeDownload(FileOffer offer, const std::filesystem::path& folder, std::int64_t chunkSize, double now);

    const FileOffer& offer() const { return offer_; }
    const std::filesystem::path& partial() const { return partial_; }
    const std::filesystem::path& finished() const { return finished_; }
    const TransferProgress& progress() const { return progress_; }
    std::int64_t nextOffset() const { return sequencer_.nextOffset(); }
    bool isComplete() const { return sequencer_.nextOffset() == offer_.byteCount; }

    // The chunks to ask for to fill the window; none when nothing is left to ask for.
    std::optional<ChunkRequest> nextRequest(std::int64_t window);
    // Appends what the chunk makes contiguous; false (nothing changed) when the plan refuses it.
    // Only a chunk asked for, or one that goes straight into the file, is taken: any other would
    // wait in memory, and a phone sending chunks nobody asked for could fill it. Those are dropped
    // and counted; they are asked for again when the window reaches them.
    bool receive(FileChunk chunk, double at);
    // Chunks dropped because nobody asked for them.
    std::int64_t unaskedCount() const { return unasked_; }
    // The most bytes that ever waited in memory ahead of the file.
    std::int64_t mostBytesWaiting() const { return mostWaiting_; }
    // Closes the file; a failure to close is ignored.
    void close();
    // Checks the digest and gives the finished file; a mismatch deletes the partial file and
    // throws TakeFetchError::checksumMismatch.
    std::filesystem::path finish();
    // Removes the partial file; a failure is ignored.
    void discard();

private:
    FileOffer offer_;
    std::filesystem::path partial_;
    std::filesystem::path finished_;
    TransferPlan plan_;
    Descriptor handle_;
    ChunkSequencer sequencer_{0};
    TransferProgress progress_{0, 0, 0};
    std::int64_t unasked_ = 0;
    std::int64_t mostWaiting_ = 0;
};

// Whether a digest can be the lower-case hexadecimal SHA-256 that a copy is compared with.
bool isDigestText(const std::string& text);

}  // namespace quillaro::transport_detail
