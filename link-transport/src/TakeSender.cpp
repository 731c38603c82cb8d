/*
 * Answers requests for chunks of a take by reading them from its file and sending each as one
 * frame, on a thread of its own. The public call is queued to a worker and completes when the
 * worker is done with the request. Completion does not mean that everything was sent: an unusable
 * request, an unknown take, a failed read or a failed send ends the work early without an error.
 * The file is opened anew for each request, so nothing about it is carried over.
 */
#include "quillaro/link-transport/TakeSender.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <QObject>

#include "OwnThread.h"
#include "quillaro/link-transport/AsyncResult.h"
#include "quillaro/link/TransferPlan.h"
#include "quillaro/platform/Descriptor.h"

namespace quillaro {
namespace transport_detail {
namespace {

// Up to `length` bytes from the file's current position into `into`; fewer at its end. The count
// read, none on failure.
std::size_t readUpTo(int fd, std::uint8_t* into, std::size_t length) {
    std::size_t got = 0;
    while (got < length) {
        // A read may give fewer bytes than asked before the end of the file, so the loop goes on
        // until the length is reached or nothing more comes.
        const ssize_t n = ::read(fd, into + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// The files-channel frame of the chunk at `offset`, read straight into its payload behind the
// header: the bytes are never copied on the way. Empty when nothing could be read.
std::optional<LinkFrame> chunkFrame(int fd, const Uuid& take, std::int64_t offset, std::int64_t length) {
    Bytes payload(FileChunk::headerLength + static_cast<std::size_t>(length));
    const std::size_t got = readUpTo(fd, payload.data() + FileChunk::headerLength, static_cast<std::size_t>(length));
    if (got == 0) return std::nullopt;
    // The file may have become shorter since its size was taken. If 500 bytes are wanted at offset
    // 2,000 and the file now ends at 2,300, the payload shrinks to 300 bytes after the header, and
    // the header is made with 300.
    payload.resize(FileChunk::headerLength + got);
    const auto header = FileChunk::header(take, offset, got);
    std::copy(header.begin(), header.end(), payload.begin());
    return LinkFrame{LinkChannel::files, std::move(payload)};
}

}  // namespace

class SenderWorker final : public QObject {
public:
    SenderWorker(std::shared_ptr<FramedConnection> connection, TakeSender::FileLookup file)
        : connection_(std::move(connection)), file_(std::move(file)) {}
    ~SenderWorker() override { *alive_ = false; }

    QCoro::Task<> serve(ChunkRequest request, AsyncResult<> done) {
        co_await send(std::move(request));
        // Uses no member, because the worker may be gone when the sending ends.
        done.resolve();
    }

private:
    QCoro::Task<> send(ChunkRequest request) {
        const auto alive = alive_;
        // The upper bound also limits the buffer that is allocated for each chunk.
        if (request.chunkSize < 1 || request.chunkSize > TakeSender::largestChunkSize) co_return;
        const auto path = file_(request.take);
        if (!path) co_return;
        Descriptor file(::open(path->c_str(), O_RDONLY | O_CLOEXEC));
        if (!file) co_return;
        const off_t size = ::lseek(file.get(), 0, SEEK_END);
        if (size < 0) co_return;
        std::optional<TransferPlan> plan;
        try {
            plan.emplace(request.take, size, request.chunkSize);
        } catch (const TransferSizeError&) {
            co_return;
        }
        for (const std::int64_t index : request.indices) {
            // Tested before any multiplication, so no offset can overflow.
            if (index < 0 || index >= plan->chunkCount()) continue;
            const auto [start, end] = plan->range(index);
            // Indices may come in any order or with holes, so the position is set for each one.
            if (::lseek(file.get(), start, SEEK_SET) < 0) break;
            auto frame = chunkFrame(file.get(), request.take, start, end - start);
            if (!frame) break;
            try {
                // The next chunk is read only after this send has ended, so one request holds at
                // most one payload here at a time.
                co_await connection_->send(std::move(*frame));
            } catch (...) {
                break;
            }
            // The next round would use the connection member, which is gone with the worker.
            if (!*alive) co_return;
        }
    }

    std::shared_ptr<FramedConnection> connection_;
    TakeSender::FileLookup file_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace transport_detail

TakeSender::TakeSender(std::shared_ptr<FramedConnection> connection, FileLookup file)
    : thread_(std::make_unique<transport_detail::OwnThread>("cueline.take-sender")) {
    worker_ = new transport_detail::SenderWorker(std::move(connection), std::move(file));
    thread_->adopt(worker_);
}

TakeSender::~TakeSender() = default;

QCoro::Task<> TakeSender::serve(ChunkRequest request) {
    AsyncResult<> done;
    auto* worker = worker_;
    // The worker's task is dropped here; its end reaches this coroutine through the shared result.
    QMetaObject::invokeMethod(
        worker, [worker, request = std::move(request), done]() mutable { worker->serve(std::move(request), done); },
        Qt::QueuedConnection);
    co_await done;
}

}  // namespace quillaro
