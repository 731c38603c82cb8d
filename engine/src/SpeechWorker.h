#pragma once

#include <QFuture>
#include <QPromise>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quillaro {

// A thread of its own with a FIFO of calls: the speech engine's actor. Calls run one at a time
// in the order they were made; the ones still queued run before the worker ends.
class SpeechWorker {
public:
    SpeechWorker() : thread_([this] { run(); }) {}
    ~SpeechWorker() {
        {
            std::lock_guard guard(lock_);
            ending_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    SpeechWorker(const SpeechWorker&) = delete;
    SpeechWorker& operator=(const SpeechWorker&) = delete;

    // Queues the call; the future finishes when it has run, with its exception if it threw.
    template <class F>
    QFuture<void> call(F f) {
        auto promise = std::make_shared<QPromise<void>>();
        auto future = promise->future();
        promise->start();
        post([promise, f = std::move(f)]() mutable {
            try {
                f();
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

private:
    void post(std::function<void()> task) {
        {
            std::lock_guard guard(lock_);
            queue_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

    void run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(lock_);
                wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
                if (queue_.empty()) {
                    return;
                }
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace quillaro
