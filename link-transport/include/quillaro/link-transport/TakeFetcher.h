#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include <QCoro/QCoroTask>

#include "quillaro/link-transport/LinkConnection.h"
#include "quillaro/link-transport/LinkTimer.h"
#include "quillaro/link-transport/TakeFetchError.h"
#include "quillaro/link/FileOffer.h"
#include "quillaro/link/TransferProgress.h"

namespace quillaro {

namespace transport_detail {
class FetcherWorker;
class OwnThread;
}  // namespace transport_detail

struct TakeFetcherOptions {
    // The clock of the progress samples and of the stall watchdog.
    std::shared_ptr<LinkTimer> timer = LinkTimer::system();
};

// Copies offered take files from the phone over one link connection into a folder, one take at a
// time: chunk requests, up to `window` in flight, ask for the file in fixed-size pieces; the
// chunks from the connection's file frames are appended to "<take>.partial" strictly in file
// order, and the file becomes "<take>.mov" once its SHA-256 matches the offer. A later fetch of
// the same take resumes from the whole chunks on disk. A chunk that does not fit its range is
// refused and stays asked for; only chunks asked for wait in memory, and any other that cannot go
// straight into the file is dropped and counted in the link log.
//
// An actor: its state lives on its own thread ("cueline.take-fetcher"), which handles the calls
// and the chunks one at a time, in order. fetch() may be awaited from any thread with an event
// loop. Once the connection's file frames end, the fetcher is closed for good. Dropping it ends
// a download in progress with `interrupted`.
class TakeFetcher {
public:
    using Options = TakeFetcherOptions;
    // Called on the fetcher's thread: after the download is prepared and after every chunk of
    // the take, refused ones included.
    using Progress = std::function<void(const TransferProgress&)>;

    static constexpr std::int64_t window = 8;
    // A download ends as interrupted when no chunk of its take has come for longer than this,
    // looked at every `stallCheck`.
    static constexpr std::chrono::seconds stallLimit{15};
    static constexpr std::chrono::seconds stallCheck{2};

    // `chunkSize` must be positive; the application's is 1,048,576.
    TakeFetcher(std::shared_ptr<LinkConnection> connection, std::filesystem::path folder, std::int64_t chunkSize,
                Options options = {});
    ~TakeFetcher();
    TakeFetcher(const TakeFetcher&) = delete;
    TakeFetcher& operator=(const TakeFetcher&) = delete;

    // The finished ".mov". Throws TakeFetchError (busy, interrupted, checksumMismatch), a
    // FileError of the partial or finished file, or TransferSizeError for an offer of an
    // impossible size.
    QCoro::Task<std::filesystem::path> fetch(FileOffer offer, Progress progress);

private:
    std::unique_ptr<transport_detail::OwnThread> thread_;
    transport_detail::FetcherWorker* worker_ = nullptr;  // lives on the thread
};

}  // namespace quillaro
