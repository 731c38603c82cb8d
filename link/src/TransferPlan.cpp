/*
 * Plans the transfer of one take in chunks: which to ask for next, which arriving ones to accept,
 * and how much is there. prefix_ counts the chunks received without a gap from the start, beyond_
 * holds received ones after a gap, and inFlight_ those asked for. Requests fill inFlight_ and
 * receive empties it, while resume moves the prefix up to what the disk already has.
 */
#include "quillaro/link/TransferPlan.h"

#include <algorithm>

#include "LinkTexts.h"

namespace quillaro {

TransferSizeError::TransferSizeError() : Error(std::string(linkTexts::impossibleTakeSize)) {}

TransferPlan::TransferPlan(Uuid take, std::int64_t byteCount, std::int64_t chunkSize)
    : take_(take), byteCount_(byteCount), chunkSize_(chunkSize) {
    if (byteCount < 0 || byteCount > largestByteCount || chunkSize < 1) throw TransferSizeError();
    // Rounded up without the sum byteCount + chunkSize - 1, which a large chunk size overflows.
    chunkCount_ = byteCount / chunkSize + (byteCount % chunkSize != 0 ? 1 : 0);
}

double TransferPlan::progress() const {
    return byteCount_ == 0 ? 1.0 : static_cast<double>(receivedBytes_) / static_cast<double>(byteCount_);
}

// Only an index below chunkCount is multiplied by the chunk size, so the product stays below
// byteCount.
std::int64_t TransferPlan::bytesBefore(std::int64_t index) const {
    return index >= chunkCount_ ? byteCount_ : index * chunkSize_;
}

// The last chunk may be short: 2500 bytes in chunks of 1000 have lengths 1000, 1000 and 500.
std::int64_t TransferPlan::length(std::int64_t index) const { return bytesBefore(index + 1) - bytesBefore(index); }

std::pair<std::int64_t, std::int64_t> TransferPlan::range(std::int64_t index) const {
    return {bytesBefore(index), bytesBefore(index + 1)};
}

std::vector<std::int64_t> TransferPlan::nextRequests(std::int64_t limit) {
    std::vector<std::int64_t> asked;
    // A gap at the prefix holds back requests past the horizon until it is filled.
    const std::int64_t end = std::min(chunkCount_, prefix_ + requestHorizon);
    for (std::int64_t i = prefix_; i < end && static_cast<std::int64_t>(asked.size()) < limit; ++i)
        if (!isReceived(i) && !inFlight_.contains(i)) asked.push_back(i);
    inFlight_.insert(asked.begin(), asked.end());
    return asked;
}

std::vector<std::int64_t> TransferPlan::topUp(std::int64_t window) {
    // A window of 8 with 5 in flight asks for 3; a window smaller than the count in flight asks
    // for none.
    return nextRequests(std::max<std::int64_t>(0, window - inFlightCount()));
}

bool TransferPlan::receive(const FileChunk& chunk) {
    if (chunk.take != take_ || chunk.offset < 0 || chunk.offset % chunkSize_ != 0) return false;
    const std::int64_t index = chunk.offset / chunkSize_;
    if (index >= chunkCount_ || isReceived(index)) return false;
    // The length must match exactly, or receivedBytes_ would no longer agree with the bytes that
    // came.
    if (static_cast<std::int64_t>(chunk.bytes.size()) != length(index)) return false;
    markReceived(index);
    inFlight_.erase(index);
    return true;
}

void TransferPlan::markReceived(std::int64_t index) {
    receivedBytes_ += length(index);
    // With prefix 2 and chunks 3 and 4 beyond, chunk 2 moves the prefix to 3 and joinPrefix takes
    // it on to 5.
    if (index == prefix_) {
        ++prefix_;
        joinPrefix();
    } else {
        beyond_.insert(index);
    }
}

void TransferPlan::joinPrefix() {
    // Indices below the prefix occur after resume has jumped over them; they are dropped without
    // counting again.
    while (!beyond_.empty() && *beyond_.begin() <= prefix_) {
        if (*beyond_.begin() == prefix_) ++prefix_;
        beyond_.erase(beyond_.begin());
    }
}

void TransferPlan::resume(std::int64_t contiguousBytesOnDisk) {
    const std::int64_t n = std::max<std::int64_t>(0, contiguousBytesOnDisk);
    // Division alone would miss a short last chunk: 2500 / 1000 is 2, though all 3 are there.
    const std::int64_t whole = n >= byteCount_ ? chunkCount_ : std::min(chunkCount_, n / chunkSize_);
    if (whole <= prefix_) return;
    prefix_ = whole;
    joinPrefix();
    // Counted afresh, since the jump may have passed chunks that were already in the sum.
    receivedBytes_ = bytesBefore(prefix_);
    for (const auto index : beyond_) receivedBytes_ += length(index);
}

}  // namespace quillaro
