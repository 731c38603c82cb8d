#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quillaro {

// The process's one thread for the keyring: libsecret's calls share one D-Bus connection and
// main contexts that two threads must not use at once, so every call runs here, one after another
// in the order given. Started by the first job. At the process's end it is given a moment to end
// the jobs still waiting (a write just asked for); a keyring that stalls longer loses them.
class KeyringThread {
public:
    static KeyringThread& shared();

    KeyringThread(const KeyringThread&) = delete;
    KeyringThread& operator=(const KeyringThread&) = delete;
    ~KeyringThread();

    void post(std::function<void()> job);
    bool isCurrent() const;

private:
    KeyringThread() = default;

    // Shared with the thread, which may outlive the object when a call never returns.
    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable idle;
        std::deque<std::function<void()>> jobs;
        bool busy = false;
        bool stopping = false;
    };
    static void run(std::shared_ptr<Queue> queue);

    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
    std::thread thread_;
    std::thread::id id_;
};

}  // namespace quillaro
