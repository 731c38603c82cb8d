#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "quillaro/platform/Json.h"

namespace quillaro {

class UserDefaults;

// Hands setting changes to a thread of its own, which applies them to the user defaults in the
// order given, as many as are waiting in one locked write. A write takes milliseconds (sync and
// rename), too long for a setter bound to a slider. The destructor flushes, so the document ends
// with every change handed over.
class SettingsWriter {
public:
    explicit SettingsWriter(UserDefaults& defaults);
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;
    ~SettingsWriter();

    // A value that cannot be stored (a non-finite number) is dropped; failed writes are not retried.
    void set(std::string key, Json value);
    void remove(std::string key);
    // Returns once every change handed over so far has been written (or has failed).
    void flush();

private:
    struct Change {
        std::string key;
        std::optional<Json> value;  // nothing: remove the key
    };

    void enqueue(Change change);
    void run();

    UserDefaults& defaults_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<Change> pending_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace quillaro
