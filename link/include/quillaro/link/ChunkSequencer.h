#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "quillaro/link/FileChunk.h"

namespace quillaro {

// Puts the chunks of one take file, which may arrive in any order, back into file order: the
// partial file is written strictly front to back, so chunks ahead of the next byte wait here.
class ChunkSequencer {
public:
    // `startingAt`: the bytes already on disk.
    explicit ChunkSequencer(std::int64_t startingAt) : nextOffset_(startingAt) {}

    std::int64_t nextOffset() const { return nextOffset_; }
    std::int64_t waitingBytes() const { return waitingBytes_; }

    // The pieces to append to the file now, in order; often none. A chunk below nextOffset is
    // stale and changes nothing; a later chunk at a held offset replaces the held bytes.
    std::vector<Bytes> accept(FileChunk chunk);
    // The held chunks are dropped and must be asked for again; nextOffset stays.
    void connectionLost();

private:
    std::int64_t nextOffset_;
    std::int64_t waitingBytes_ = 0;
    std::map<std::int64_t, Bytes> waiting_;
};

}  // namespace quillaro
