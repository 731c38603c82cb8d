#include "quillaro/link-transport/TakeSender.h"

#include <fcntl.h>
#include <unistd.h>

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

// Up to `length` bytes from the file's current position; fewer at its end, none on failure.
Bytes readUpTo(int fd, std::int64_t length) {
    Bytes bytes(static_cast<std::size_t>(length));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace

class SenderWorker final : public QObject {
public:
    SenderWorker(std::shared_ptr<FramedConnection> connection, TakeSender::FileLookup file)
        : connection_(std::move(connection)), file_(std::move(file)) {}
    ~SenderWorker() override { *alive_ = false; }

    QCoro::Task<> serve(ChunkRequest request, AsyncResult<> done) {
        co_await send(std::move(request));
        done.resolve();
    }

private:
    QCoro::Task<> send(ChunkRequest request) {
        const auto alive = alive_;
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
            if (::lseek(file.get(), start, SEEK_SET) < 0) break;
            Bytes bytes = readUpTo(file.get(), end - start);
            if (bytes.empty()) break;
            const FileChunk chunk{request.take, start, std::move(bytes)};
            try {
                co_await connection_->send(chunk.frame());
            } catch (...) {
                break;
            }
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
    QMetaObject::invokeMethod(
        worker, [worker, request = std::move(request), done]() mutable { worker->serve(std::move(request), done); },
        Qt::QueuedConnection);
    co_await done;
}

}  // namespace quillaro
