#include "quillaro/platform/AtomicFileWriter.h"

#include <algorithm>

#include "quillaro/platform/Files.h"

namespace quillaro {

AtomicFileWriter::AtomicFileWriter() : thread_([this] { run(); }) {}

AtomicFileWriter::~AtomicFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void AtomicFileWriter::write(std::filesystem::path path, std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        const auto waiting = std::find_if(pending_.begin(), pending_.end(),
                                          [&](const auto& entry) { return entry.first == path; });
        if (waiting != pending_.end()) {
            waiting->second = std::move(bytes);
        } else {
            pending_.emplace_back(std::move(path), std::move(bytes));
        }
    }
    wake_.notify_one();
}

void AtomicFileWriter::flush() {
    std::unique_lock lock(mutex_);
    written_.wait(lock, [this] { return pending_.empty() && !writing_; });
}

void AtomicFileWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) break;  // stopping with nothing left
        // One at a time: what comes for this path meanwhile waits for the next turn.
        auto [path, bytes] = std::move(pending_.front());
        pending_.erase(pending_.begin());
        writing_ = true;
        lock.unlock();
        try {
            files::createDirectories(path.parent_path());
            files::writeAtomically(path, bytes);
        } catch (const std::exception&) {
            // The file keeps what it held; the next write of the path tries again.
        }
        lock.lock();
        writing_ = false;
        written_.notify_all();
    }
}

}  // namespace quillaro
