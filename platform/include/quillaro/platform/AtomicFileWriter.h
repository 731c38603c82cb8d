#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillaro {

// Writes files atomically (files::writeAtomically, missing folders made first) on a thread of its
// own, so the caller never waits for the disk: a reader sees a file's old bytes or its new ones,
// never a part. The writes of one path end in the order given; bytes handed over while earlier
// bytes for the same path still wait replace them, so the newest are written and none older after
// them. The destructor flushes. A failed write is dropped; the next one for the path tries again.
class AtomicFileWriter {
public:
    AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();

    void write(std::filesystem::path path, std::string bytes);
    // Returns once every write handed over so far has ended.
    void flush();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::vector<std::pair<std::filesystem::path, std::string>> pending_;  // one a path, oldest first
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace quillaro
