#pragma once

#include <functional>

#include <avahi-client/client.h>
#include <avahi-common/thread-watch.h>

namespace quillaro::transport_detail {

// One connection to the system's DNS-SD daemon with its own poll thread, named after its user.
// Every Avahi call from another thread goes through locked(); callbacks run on the poll thread
// with the lock held. Without a daemon, client() is null and one warning is logged per process.
// `onRunning` runs on the poll thread each time the client is (again) running, `onLost` when the
// daemon goes away or the client's name collides.
class AvahiSession {
public:
    struct Callbacks {
        std::function<void(AvahiClient*)> onRunning;
        std::function<void()> onLost;
    };

    AvahiSession(const char* threadName, Callbacks callbacks = {});
    ~AvahiSession();  // never from the poll thread
    AvahiSession(const AvahiSession&) = delete;
    AvahiSession& operator=(const AvahiSession&) = delete;

    AvahiClient* client() const { return client_; }
    void locked(const std::function<void()>& work);

private:
    static void clientChanged(AvahiClient* client, AvahiClientState state, void* self);

    AvahiThreadedPoll* poll_ = nullptr;
    AvahiClient* client_ = nullptr;
    Callbacks callbacks_;
};

}  // namespace quillaro::transport_detail
