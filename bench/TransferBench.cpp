// Copying a take from the phone: hashing alone, and a 2 GB take put through the transfer plan,
// the chunk sequencer and the hasher as the take fetcher does, chunks arriving shuffled within
// the window of 8 requests.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "quillaro/link/ChunkSequencer.h"
#include "quillaro/link/StreamingSHA256.h"
#include "quillaro/link/TransferPlan.h"

namespace {

using quillaro::Bytes;
constexpr std::int64_t chunkSize = quillaro::TransferPlan::defaultChunkSize;
constexpr std::int64_t window = 8;

Bytes randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

void hashing(benchmark::State& state) {
    const Bytes block = randomBytes(chunkSize, 1);
    quillaro::StreamingSHA256 hasher;
    for (auto _ : state) hasher.update(block);
    benchmark::DoNotOptimize(hasher.finish());
    state.SetBytesProcessed(state.iterations() * chunkSize);
}
BENCHMARK(hashing)->Name("StreamingSHA256/1MiB-updates");

void sequencedTake(benchmark::State& state) {
    const std::int64_t chunks = state.range(0);
    const quillaro::Uuid take = quillaro::Uuid::random();
    // The phone's chunks come from a pool of buffers that return once hashed: no copies.
    std::vector<Bytes> pool;
    for (unsigned i = 0; i < window; ++i) pool.push_back(randomBytes(chunkSize, i));
    // The phone answers each run of 8 requests in a shuffled order; every chunk it sends has
    // been asked for by then, since each arrival asks for one more.
    std::vector<std::int64_t> order(static_cast<std::size_t>(chunks));
    std::mt19937 random(7);
    for (std::int64_t i = 0; i < chunks; ++i) order[static_cast<std::size_t>(i)] = i;
    for (auto from = order.begin(); from < order.end(); from += std::min<std::ptrdiff_t>(window, order.end() - from))
        std::shuffle(from, from + std::min<std::ptrdiff_t>(window, order.end() - from), random);
    std::int64_t mostWaiting = 0;
    for (auto _ : state) {
        quillaro::TransferPlan plan(take, chunks * chunkSize);
        quillaro::ChunkSequencer sequencer(0);
        quillaro::StreamingSHA256 hasher;
        plan.topUp(window);
        for (const auto index : order) {
            if (pool.empty()) {
                state.SkipWithError("the sequencer held more than the window");
                break;
            }
            quillaro::FileChunk chunk{take, index * chunkSize, std::move(pool.back())};
            pool.pop_back();
            if (!plan.receive(chunk)) {
                state.SkipWithError("a chunk was refused");
                break;
            }
            for (auto& piece : sequencer.accept(std::move(chunk))) {
                hasher.update(piece);
                pool.push_back(std::move(piece));
            }
            mostWaiting = std::max(mostWaiting, sequencer.waitingBytes());
            plan.topUp(window);
        }
        benchmark::DoNotOptimize(hasher.finish());
        if (sequencer.nextOffset() != chunks * chunkSize) state.SkipWithError("the take was not copied whole");
    }
    if (mostWaiting > window * chunkSize) state.SkipWithError("the sequencer held more than the window");
    state.counters["mostWaitingMiB"] = static_cast<double>(mostWaiting) / chunkSize;
    state.SetBytesProcessed(state.iterations() * chunks * chunkSize);
}
BENCHMARK(sequencedTake)->Name("TakeSequenced/1MiB-chunks")->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
