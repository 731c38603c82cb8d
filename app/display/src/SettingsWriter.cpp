/*
 * Writes settings on a thread of its own, so that set() and remove() need not wait for the store.
 * Changes queue up in `pending_`; run() takes the whole queue as a batch and applies it in order
 * within one update(), so the last change to a key wins. `mutex_` guards the queue and both flags,
 * `wake_` rouses the thread and `written_` the callers of flush().
 */
#include "quillaro/display/SettingsWriter.h"

#include <cmath>
#include <vector>

#include "quillaro/platform/UserDefaults.h"

namespace quillaro {

namespace {

// JSON has no form for infinity or NaN, so one such number, however deeply nested, makes set()
// drop the whole change.
bool storable(const Json& value) {
    if (value.is_number_float()) return std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const auto& item : value) {
            if (!storable(item)) return false;
        }
    }
    return true;
}

}  // namespace

// The thread starts running here, so `thread_` has to be declared after the members that run()
// uses.
SettingsWriter::SettingsWriter(UserDefaults& defaults) : defaults_(defaults), thread_([this] { run(); }) {}

// Changes still queued are written before the join returns, as run() leaves its loop only on an
// empty queue.
SettingsWriter::~SettingsWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SettingsWriter::set(std::string key, Json value) {
    if (!storable(value)) return;
    enqueue({std::move(key), std::move(value)});
}

void SettingsWriter::remove(std::string key) { enqueue({std::move(key), std::nullopt}); }

void SettingsWriter::enqueue(Change change) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(change));
    }
    wake_.notify_one();
}

void SettingsWriter::flush() {
    std::unique_lock lock(mutex_);
    // The queue is emptied before its batch is written, so an empty queue alone does not mean the
    // write is done.
    written_.wait(lock, [this] { return pending_.empty() && !writing_; });
}

void SettingsWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) break;  // stopping with nothing left
        std::vector<Change> batch(std::make_move_iterator(pending_.begin()),
                                  std::make_move_iterator(pending_.end()));
        pending_.clear();
        writing_ = true;
        // Callers can queue more during the write; their changes go into the next batch.
        lock.unlock();
        try {
            defaults_.update([&](Json& document) {
                for (auto& change : batch) {
                    if (change.value) {
                        document[change.key] = std::move(*change.value);
                    } else {
                        document.erase(change.key);
                    }
                }
            });
        } catch (const std::exception&) {
            // Settings writes report nothing; the next change writes its key again.
        }
        lock.lock();
        writing_ = false;
        written_.notify_all();
    }
}

}  // namespace quillaro
