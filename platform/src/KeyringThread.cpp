/*
 * Passes jobs to a single worker through a queue guarded by one mutex. post adds a job and wakes
 * run, which takes jobs from the front; busy and the idle condition tell the destructor when the
 * last one has ended.
 */
#include "KeyringThread.h"

#include <chrono>

namespace quillaro {
namespace {

// Well within the second or two a logout gives the whole program to end.
constexpr std::chrono::seconds endLimit{1};

}  // namespace

KeyringThread& KeyringThread::shared() {
    static KeyringThread thread;
    return thread;
}

KeyringThread::~KeyringThread() {
    if (!thread_.joinable()) return;
    std::unique_lock lock(queue_->mutex);
    queue_->stopping = true;
    queue_->wake.notify_one();
    // An empty queue isn't enough: the last job has left it while it still runs, hence busy.
    const bool ended = queue_->idle.wait_for(lock, endLimit, [&] { return queue_->jobs.empty() && !queue_->busy; });
    lock.unlock();
    if (ended) {
        thread_.join();
    } else {
        // Destroying a joinable std::thread would terminate the program.
        thread_.detach();
    }
}

void KeyringThread::post(std::function<void()> job) {
    std::lock_guard lock(queue_->mutex);
    if (!thread_.joinable()) {
        thread_ = std::thread(run, queue_);
        id_ = thread_.get_id();
    }
    queue_->jobs.push_back(std::move(job));
    queue_->wake.notify_one();
}

bool KeyringThread::isCurrent() const {
    std::lock_guard lock(queue_->mutex);
    return thread_.joinable() && std::this_thread::get_id() == id_;
}

void KeyringThread::run(std::shared_ptr<Queue> queue) {
    std::unique_lock lock(queue->mutex);
    for (;;) {
        queue->wake.wait(lock, [&] { return queue->stopping || !queue->jobs.empty(); });
        // Stopping alone doesn't end the loop: waiting jobs run first.
        if (queue->jobs.empty()) break;
        auto job = std::move(queue->jobs.front());
        queue->jobs.pop_front();
        queue->busy = true;
        // Unlocked, so that a job may itself call post or isCurrent.
        lock.unlock();
        job();
        // Frees what the job captured before it counts as ended.
        job = nullptr;
        lock.lock();
        queue->busy = false;
        if (queue->jobs.empty()) queue->idle.notify_all();
    }
    queue->idle.notify_all();
}

}  // namespace quillaro
