#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "quillaro/link/FileChunk.h"
#include "quillaro/platform/Error.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// A take file's size (or a chunk size) that no copy can be planned for: a peer's value that is
// negative or beyond any phone's storage.
class TransferSizeError : public Error {
public:
    TransferSizeError();
};

// The bookkeeping of one copy of one take file: which chunks have arrived, which are asked for
// and outstanding, which to ask for next, and whether an arriving chunk is acceptable.
class TransferPlan {
public:
    static constexpr std::int64_t defaultChunkSize = 1'048'576;
    // 16 TiB: far beyond any phone's storage, and small enough that no chunk sum can overflow.
    static constexpr std::int64_t largestByteCount = std::int64_t{1} << 44;
    // Nothing is asked for this many chunks or more past the first missing one. A chunk that never
    // comes would otherwise let every later chunk pile up in the sequencer, the whole rest of the
    // file in memory; with this bound it holds at most 15 chunks while one is missing.
    static constexpr std::int64_t requestHorizon = 16;

    // Throws TransferSizeError for a negative or too large byte count or a chunk size below 1.
    TransferPlan(Uuid take, std::int64_t byteCount, std::int64_t chunkSize = defaultChunkSize);

    const Uuid& take() const { return take_; }
    std::int64_t byteCount() const { return byteCount_; }
    std::int64_t chunkSize() const { return chunkSize_; }
    std::int64_t chunkCount() const { return chunkCount_; }
    bool isComplete() const { return receivedCount() == chunkCount_; }
    std::int64_t receivedBytes() const { return receivedBytes_; }
    double progress() const;
    std::int64_t inFlightCount() const { return static_cast<std::int64_t>(inFlight_.size()); }
    // Whether chunk `index` has been asked for and has not arrived.
    bool isInFlight(std::int64_t index) const { return inFlight_.contains(index); }

    // The bytes of chunk `index` (0 ..< chunkCount): lower bound included, upper excluded.
    std::pair<std::int64_t, std::int64_t> range(std::int64_t index) const;

    // Up to `limit` chunks neither received nor in flight, lowest first, now counted in flight.
    std::vector<std::int64_t> nextRequests(std::int64_t limit);
    // nextRequests with what the window leaves beside the chunks in flight.
    std::vector<std::int64_t> topUp(std::int64_t window);
    // Whether the chunk is one this copy still needs, exactly as long as its range; an accepted
    // chunk counts as received and no longer in flight. A refused one changes nothing.
    bool receive(const FileChunk& chunk);
    // What was asked for and had not arrived is asked for again next time.
    void connectionLost() { inFlight_.clear(); }
    // The whole chunks of `bytes` already on disk count as received; all of them when the file is
    // entirely there.
    void resume(std::int64_t contiguousBytesOnDisk);

private:
    bool isReceived(std::int64_t index) const { return index < prefix_ || beyond_.contains(index); }
    std::int64_t receivedCount() const { return prefix_ + static_cast<std::int64_t>(beyond_.size()); }
    std::int64_t length(std::int64_t index) const;
    std::int64_t bytesBefore(std::int64_t index) const;
    void markReceived(std::int64_t index);
    void joinPrefix();

    Uuid take_;
    std::int64_t byteCount_;
    std::int64_t chunkSize_;
    std::int64_t chunkCount_;
    // Received chunks as the run 0 ..< prefix_ plus the ones beyond it, so that a resumed file of
    // millions of chunks costs nothing and the first missing chunk is prefix_.
    std::int64_t prefix_ = 0;
    std::set<std::int64_t> beyond_;
    std::int64_t receivedBytes_ = 0;
    std::set<std::int64_t> inFlight_;
};

}  // namespace quillaro
