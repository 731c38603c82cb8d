/*
 * Collects the messages of one category through the logger's sink, set on construction and emptied
 * on destruction. A mutex guards the list, and readers get a copy.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "quillaro/platform/Logger.h"

namespace quillaro::test {

// The log's lines of one category while it lives, from any thread.
class LogLines {
public:
    explicit LogLines(std::string category) : category_(std::move(category)) {
        Logger::setSink([this](const Logger::Record& record) {
            if (record.category != category_) return;
            std::lock_guard lock(mutex_);
            lines_.emplace_back(record.message);
        });
    }
    ~LogLines() { Logger::setSink({}); }
    // The sink captures this object's address, so a copy would not receive lines itself.
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::string category_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace quillaro::test
