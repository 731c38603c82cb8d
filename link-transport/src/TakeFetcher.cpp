/*
 * Fetches one take file at a time over a link connection, on a thread of its own. The public call
 * is queued to a worker, which opens or resumes the partial file, asks for chunks to fill the
 * window and asks again after each chunk of that take. A single loop reads the connection's frames
 * from the first accepted fetch until they end, and a timer ends a copy that has gone quiet. They
 * share the active download, which is cleared before its result is settled, so it ends only once.
 * When the frames have ended, later fetches fail as interrupted.
 */
#include "quillaro/link-transport/TakeFetcher.h"

#include <atomic>
#include <optional>

#include <QObject>

#include "OwnThread.h"
#include "TakeDownload.h"
#include "quillaro/link-transport/AsyncResult.h"
#include "quillaro/link/LinkCodec.h"

namespace quillaro {
namespace transport_detail {

// The fetcher's state and everything that touches it, on the fetcher's thread. Its coroutines
// hold `alive` and look at it after every wait: a wait can end after the worker is gone.
class FetcherWorker final : public QObject {
public:
    FetcherWorker(std::shared_ptr<LinkConnection> connection, std::filesystem::path folder, std::int64_t chunkSize,
                  std::shared_ptr<LinkTimer> timer)
        : connection_(std::move(connection)),
          folder_(std::move(folder)),
          chunkSize_(chunkSize),
          timer_(std::move(timer)) {}

    ~FetcherWorker() override {
        *alive_ = false;
        // Gives a waiting caller an answer. The flag goes down first, so a coroutine that resumes
        // later leaves the members alone.
        fail(std::make_exception_ptr(TakeFetchError::interrupted()));
    }

    void fetch(FileOffer offer, TakeFetcher::Progress progress, AsyncResult<std::filesystem::path> done);

private:
    // Shared, so that coroutines and timer callbacks can hold on to a download and compare it with
    // the active one to learn whether it is still current.
    struct Active {
        TakeDownload download;
        AsyncResult<std::filesystem::path> done;
        TakeFetcher::Progress report;
    };

    double now() const { return std::chrono::duration<double>(timer_->now()).count(); }
    QCoro::Task<> readChunks();
    QCoro::Task<> receive(FileChunk chunk);
    QCoro::Task<> requestMore();
    void watchForStalls(std::shared_ptr<Active> download);
    // Ends the active download with the error; the partial file stays.
    void fail(std::exception_ptr error);
    static void logUnasked(const TakeDownload& download);

    std::shared_ptr<LinkConnection> connection_;
    std::filesystem::path folder_;
    std::int64_t chunkSize_;
    std::shared_ptr<LinkTimer> timer_;
    std::shared_ptr<Active> active_;
    // Set once and not cleared: a second reading loop would take frames away from the first.
    bool pumping_ = false;
    bool isClosed_ = false;
    double lastChunkAt_ = 0;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

void FetcherWorker::fetch(FileOffer offer, TakeFetcher::Progress progress, AsyncResult<std::filesystem::path> done) {
    if (active_) {
        done.fail(TakeFetchError::busy());
        return;
    }
    if (isClosed_) {
        done.fail(TakeFetchError::interrupted());
        return;
    }
    // A digest in another form never matches; no file is made for it.
    if (!isDigestText(offer.sha256)) {
        done.fail(TakeFetchError::checksumMismatch());
        return;
    }
    if (!pumping_) {
        pumping_ = true;
        // Reads once this call is over, as a task of its own would.
        QMetaObject::invokeMethod(this, [this] { readChunks(); }, Qt::QueuedConnection);
    }
    // Built apart from the active download, so a failure to open or resume the file leaves the
    // worker free for the next fetch.
    std::optional<TakeDownload> download;
    try {
        download.emplace(std::move(offer), folder_, chunkSize_, now());
    } catch (...) {
        done.fail(std::current_exception());
        return;
    }
    if (progress) progress(download->progress());
    // A partial file that already holds all the bytes needs only the digest check; no chunk is
    // asked for.
    if (download->isComplete()) {
        try {
            done.resolve(download->finish());
        } catch (...) {
            done.fail(std::current_exception());
        }
        return;
    }
    // Must be set before the two calls below: requesting returns at once without an active
    // download, and the watch stops when its download is not the active one.
    active_ = std::make_shared<Active>(Active{std::move(*download), done, std::move(progress)});
    lastChunkAt_ = now();
    // QCoro tasks start at once and run on when their handle is dropped, so the request is under
    // way without a wait here.
    requestMore();
    watchForStalls(active_);
}

QCoro::Task<> FetcherWorker::requestMore() {
    const auto alive = alive_;
    const auto current = active_;
    if (!current) co_return;
    const auto request = current->download.nextRequest(TakeFetcher::window);
    if (!request) co_return;
    LinkFrame frame;
    try {
        frame = LinkCodec::frame(LinkMessage::requestChunks(*request));
    } catch (...) {
        fail(std::make_exception_ptr(TakeFetchError::interrupted()));
        co_return;
    }
    try {
        co_await connection_->send(std::move(frame));
    } catch (...) {
        // Another download may have become active during the send, and it must not be failed for
        // this one's error.
        if (*alive && active_ == current) fail(std::make_exception_ptr(TakeFetchError::interrupted()));
    }
}

QCoro::Task<> FetcherWorker::readChunks() {
    const auto alive = alive_;
    const auto frames = connection_->frames();
    while (auto frame = co_await frames.next()) {
        if (!*alive) co_return;
        std::optional<FileChunk> chunk;
        try {
            chunk = FileChunk::fromPayload(std::move(frame->payload));
        } catch (const FileChunk::Failure&) {
            // A payload that is not a chunk is skipped, and reading goes on.
            continue;
        }
        // Waiting here handles chunks one by one in the order they came; it also means the next
        // frame is not taken until the follow-up request has been sent.
        co_await receive(std::move(*chunk));
        if (!*alive) co_return;
    }
    if (!*alive) co_return;
    isClosed_ = true;
    fail(std::make_exception_ptr(TakeFetchError::interrupted()));
}

QCoro::Task<> FetcherWorker::receive(FileChunk chunk) {
    const auto current = active_;
    // A chunk of another take is no sign of life of this one.
    if (!current || chunk.take != current->download.offer().take) co_return;
    lastChunkAt_ = now();
    // A refused chunk changes nothing and stays asked for: a copy stuck at it ends through the
    // watchdog, and the next fetch resumes after the whole chunks on disk.
    try {
        current->download.receive(std::move(chunk), now());
    } catch (...) {
        // A failed write ends the copy with its own error, not as an interruption.
        fail(std::current_exception());
        co_return;
    }
    if (current->report) current->report(current->download.progress());
    if (!current->download.isComplete()) {
        co_await requestMore();
        co_return;
    }
    // Cleared before the digest check, so the timer's next look finds the download gone and stops.
    // The local pointer keeps the download alive until its result is settled.
    active_.reset();
    logUnasked(current->download);
    try {
        current->done.resolve(current->download.finish());
    } catch (...) {
        current->done.fail(std::current_exception());
    }
}

void FetcherWorker::watchForStalls(std::shared_ptr<Active> download) {
    timer_->schedule(this, TakeFetcher::stallCheck, [this, download] {
        // A watch whose download has ended does not schedule itself again. Since the callback
        // holds the download, its address cannot be reused by a later one, and the comparison
        // cannot be fooled.
        if (active_ != download) return;
        // Looked at only once per check interval, so a stall may be noticed up to about one
        // interval after the limit has passed.
        if (now() - lastChunkAt_ > std::chrono::duration<double>(TakeFetcher::stallLimit).count()) {
            fail(std::make_exception_ptr(TakeFetchError::interrupted()));
            return;
        }
        watchForStalls(download);
    });
}

void FetcherWorker::fail(std::exception_ptr error) {
    if (!active_) return;
    const auto current = std::move(active_);
    active_.reset();
    logUnasked(current->download);
    // Closed before the failure is reported, so a caller that retries does not open the same
    // partial file while this download still has it open.
    current->download.close();
    current->done.fail(std::move(error));
}

void FetcherWorker::logUnasked(const TakeDownload& download) {
    if (download.unaskedCount() == 0) return;
    LinkLog::messages().notice("Mac dropped ", download.unaskedCount(), " chunks of ", download.offer().take.text(),
                               " nobody asked for; at most ", download.mostBytesWaiting(), " bytes waited");
}

}  // namespace transport_detail

TakeFetcher::TakeFetcher(std::shared_ptr<LinkConnection> connection, std::filesystem::path folder,
                         std::int64_t chunkSize, Options options)
    : thread_(std::make_unique<transport_detail::OwnThread>("cueline.take-fetcher")) {
    worker_ = new transport_detail::FetcherWorker(std::move(connection), std::move(folder), chunkSize,
                                        options.timer ? std::move(options.timer) : LinkTimer::system());
    thread_->adopt(worker_);
}

TakeFetcher::~TakeFetcher() = default;

QCoro::Task<std::filesystem::path> TakeFetcher::fetch(FileOffer offer, Progress progress) {
    AsyncResult<std::filesystem::path> done;
    auto* worker = worker_;
    QMetaObject::invokeMethod(
        worker,
        [worker, offer = std::move(offer), progress = std::move(progress), done]() mutable {
            worker->fetch(std::move(offer), std::move(progress), done);
        },
        Qt::QueuedConnection);
    co_return co_await done;
}

}  // namespace quillaro
