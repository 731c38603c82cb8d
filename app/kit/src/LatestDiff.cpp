/*
 * Diffs two texts and hands over the newest request's lines. Small pairs are answered inside
 * request(); larger ones go to the thread pool one at a time, with one waiting slot that a newer
 * request overwrites. The watcher brings results back to its own thread.
 */
#include "quillaro/kit/LatestDiff.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <utility>

#include "quillaro/core/LineDiff.h"

namespace quillaro {

LatestDiff::LatestDiff(Shown shown, QObject* parent) : QObject(parent), shown_(std::move(shown)) {
    connect(&watcher_, &QFutureWatcherBase::finished, this, &LatestDiff::finished);
}

bool LatestDiff::request(std::string older, std::string newer) {
    const std::uint64_t number = ++latest_;
    waiting_.reset();
    if (older.size() + newer.size() <= diffedAtOnce) {
        answered_ = number;
        shown_(LineDiff::between(older, newer));
        return true;
    }
    Request request{number, std::move(older), std::move(newer)};
    if (running_) {
        waiting_ = std::move(request);
    } else {
        start(std::move(request));
    }
    return false;
}

void LatestDiff::drop() {
    // Moves latest_ past the running number, so finished() discards that result; the work itself
    // still runs to its end.
    answered_ = ++latest_;
    waiting_.reset();
}

void LatestDiff::start(Request request) {
    running_ = request.number;
    // The promise is shared because the pool takes only copyable work.
    auto promise = std::make_shared<QPromise<std::vector<DiffLine>>>();
    watcher_.setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, older = std::move(request.older), newer = std::move(request.newer)] {
        promise->start();
        promise->addResult(LineDiff::between(older, newer));
        promise->finish();
    });
}

void LatestDiff::finished() {
    const std::uint64_t number = *std::exchange(running_, std::nullopt);
    // Taken before start(), which gives the watcher another future.
    auto lines = watcher_.future().takeResult();
    if (waiting_) {
        start(std::move(*std::exchange(waiting_, std::nullopt)));
    }
    // If 1 runs while 2 and then 3 are requested, 3 replaces 2; when 1 ends, 3 starts and 1's
    // lines are dropped.
    if (number == latest_) {
        answered_ = number;
        shown_(std::move(lines));
    }
}

}  // namespace quillaro
