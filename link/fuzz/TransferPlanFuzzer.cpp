// Runs one copy of a small file through a transfer plan and a chunk sequencer, as the take fetcher
// drives them, with the chunks a peer could send. The first four bytes give the file's size (12
// bits, 0 to 4095), the chunk size (1 to 256) and the whole chunks already on disk; then each step
// is an operation byte and its operands:
//   0 w        top up the window to w % 16 requests
//   1 i d      the chunk at index i (0 to 255, past the end too) d bytes too long or short (signed)
//   2 o        a chunk at the raw offset o (-128 to 127), the file's bytes from there
//   3          the connection is lost
// A chunk goes to the sequencer when the plan accepts it, and is offered only when it was asked
// for or lands at the write position. Checks the plan's counts, that requests are new and within
// the horizon, that the file is written front to back with the true bytes, and that at most the
// horizon's chunks wait in memory.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "quillaro/link/ChunkSequencer.h"
#include "quillaro/link/TransferPlan.h"

using namespace quillaro;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

std::uint8_t fileByte(std::int64_t at) { return static_cast<std::uint8_t>(at * 131 + (at >> 8)); }

Bytes fileBytes(std::int64_t from, std::int64_t count) {
    Bytes bytes;
    for (std::int64_t at = from; at < from + count; ++at) bytes.push_back(fileByte(at));
    return bytes;
}

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    if (size < 4) return 0;
    const Uuid take{};
    const std::int64_t byteCount = (std::int64_t(in.next()) << 4) | (in.next() >> 4);
    const std::int64_t chunkSize = std::int64_t(in.next()) + 1;
    TransferPlan plan(take, byteCount, chunkSize);
    const std::int64_t kept = std::min<std::int64_t>(plan.chunkCount(), in.next()) * chunkSize;
    plan.resume(kept);
    ChunkSequencer sequencer(std::min(kept, byteCount));
    std::int64_t written = sequencer.nextOffset();
    std::set<std::int64_t> asked;

    const auto offer = [&](FileChunk chunk) {
        const std::int64_t index = chunk.offset >= 0 ? chunk.offset / chunkSize : -1;
        const bool isAsked = chunk.offset >= 0 && chunk.offset % chunkSize == 0 && plan.isInFlight(index);
        if (!isAsked && chunk.offset != sequencer.nextOffset()) return;
        const std::int64_t before = plan.receivedBytes();
        const std::size_t length = chunk.bytes.size();
        if (!plan.receive(chunk)) {
            check(plan.receivedBytes() == before);
            return;
        }
        check(plan.receivedBytes() == before + std::int64_t(length));
        check(!plan.isInFlight(index));
        asked.erase(index);
        for (const auto& piece : sequencer.accept(std::move(chunk))) {
            check(piece == fileBytes(written, std::int64_t(piece.size())));
            written += std::int64_t(piece.size());
        }
        check(written == sequencer.nextOffset());
    };

    while (!in.empty()) {
        switch (in.next() % 4) {
        case 0: {
            const std::int64_t window = in.next() % 16;
            const std::int64_t first = sequencer.nextOffset() / chunkSize;
            const auto before = std::int64_t(asked.size());
            const auto indices = plan.topUp(window);
            check(std::is_sorted(indices.begin(), indices.end()));
            check(plan.inFlightCount() <= std::max(window, before));
            for (const auto index : indices) {
                check(index >= 0 && index < plan.chunkCount());
                check(index < first + TransferPlan::requestHorizon);
                check(asked.insert(index).second);
            }
            break;
        }
        case 1: {
            const std::int64_t index = in.next();
            const std::int64_t delta = static_cast<std::int8_t>(in.next());
            const std::int64_t start = index * chunkSize;
            const std::int64_t length = std::min(byteCount, start + chunkSize) - start + delta;
            if (length < 0 || length > 1024) break;
            offer({take, start, fileBytes(start, length)});
            break;
        }
        case 2: {
            const std::int64_t offset = static_cast<std::int8_t>(in.next());
            offer({take, offset, fileBytes(offset, std::clamp<std::int64_t>(chunkSize, 0, 1024))});
            break;
        }
        default:
            plan.connectionLost();
            asked.clear();
            check(plan.inFlightCount() == 0);
            break;
        }
        check(plan.inFlightCount() == std::int64_t(asked.size()));
        check(plan.receivedBytes() >= 0 && plan.receivedBytes() <= byteCount);
        check(plan.progress() >= 0.0 && plan.progress() <= 1.0);
        check(plan.isComplete() == (plan.receivedBytes() == byteCount));
        check(sequencer.waitingBytes() <= (TransferPlan::requestHorizon - 1) * chunkSize);
        check(sequencer.nextOffset() <= byteCount);
    }
    if (plan.isComplete()) check(sequencer.nextOffset() == byteCount);
    return 0;
}
