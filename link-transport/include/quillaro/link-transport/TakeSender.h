#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "quillaro/link-transport/FramedConnection.h"
#include "quillaro/link/FileChunk.h"
#include "quillaro/link/FrameDecoder.h"
#include "quillaro/link/TakeInventory.h"

namespace quillaro {

namespace transport_detail {
class SenderWorker;
class OwnThread;
}  // namespace transport_detail

// The phone's answer to the computer's chunk requests: each requested chunk of the take's file,
// read from the file as it is on the phone now, goes out as one FileChunk frame on the files
// channel. A chunk is read only once the one before has been written to the network, so one
// chunk at a time is held. Nothing is ever sent back about a request that cannot be served:
// the computer's stall watchdog notices.
//
// An actor: requests are served on its own thread ("cueline.take-sender") in the order they
// come, and while one waits for a send the next may start, so the chunks of two requests can
// alternate on the connection, each a whole frame.
class TakeSender {
public:
    // The file of a take, or none when the phone does not hold it; called on the sender's thread.
    using FileLookup = std::function<std::optional<std::filesystem::path>(const Uuid&)>;

    // The largest chunk whose frame the receiving decoder takes.
    static constexpr std::int64_t largestChunkSize = FrameDecoder::defaultMaximumPayload -
                                                     static_cast<std::int64_t>(FileChunk::headerLength);

    TakeSender(std::shared_ptr<FramedConnection> connection, FileLookup file);
    ~TakeSender();
    TakeSender(const TakeSender&) = delete;
    TakeSender& operator=(const TakeSender&) = delete;

    // Returns once the request's chunks have gone out, or serving it stopped. A chunk size below
    // 1 or above largestChunkSize names no chunk that can be sent, and sends nothing; an index
    // outside the file is skipped.
    QCoro::Task<> serve(ChunkRequest request);

private:
    std::unique_ptr<transport_detail::OwnThread> thread_;
    transport_detail::SenderWorker* worker_ = nullptr;  // lives on the thread
};

}  // namespace quillaro
