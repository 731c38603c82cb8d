#pragma once

#include <pulse/pulseaudio.h>

#include <memory>
#include <mutex>
#include <string>

namespace quillaro {

// The process's connection to the PulseAudio server (or PipeWire's pulse server), with its own
// event thread. Every call into libpulse runs under lock(); callbacks run on the event thread with
// the lock held. A connection that failed is replaced by the next shared().
class SoundServer {
public:
    enum class Status { ready, refused, unavailable };

    // The live connection, connecting first when there is none or the last one broke. Never null;
    // check status().
    static std::shared_ptr<SoundServer> shared();
    // A connection of its own, for a caller that installs context-wide callbacks.
    static std::shared_ptr<SoundServer> connectNew();

    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    Status status() const { return status_; }
    // The server's reason for a failed connection, for the user.
    std::string failureText() const;

    pa_threaded_mainloop* loop() const { return loop_; }
    pa_context* context() const { return context_; }
    bool isReady() const;

    // Holds the event thread's lock. Must not be used from a libpulse callback.
    class Lock {
    public:
        explicit Lock(const SoundServer& server) : loop_(server.loop_) { pa_threaded_mainloop_lock(loop_); }
        ~Lock() { pa_threaded_mainloop_unlock(loop_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* loop_;
    };

    // Waits, with the lock held, until the operation is done; then releases it. A null operation
    // (the call was refused) returns at once.
    void wait(pa_operation* operation) const;
    // A success callback for operations that report nothing; its data is the server.
    static void onSuccess(pa_context*, int, void* server) { static_cast<SoundServer*>(server)->signal(); }
    // Wakes wait() and waitFor() callers; for libpulse callbacks.
    void signal() const { pa_threaded_mainloop_signal(loop_, 0); }
    // Waits, with the lock held, until done() is true or the connection breaks.
    template <class Done>
    void waitFor(Done done) const {
        while (!done() && isReady()) {
            pa_threaded_mainloop_wait(loop_);
        }
    }

private:
    SoundServer();
    void connect();
    static void onState(pa_context* context, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    Status status_ = Status::unavailable;
    int error_ = 0;
};

}  // namespace quillaro
