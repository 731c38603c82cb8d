/*
 * Runs an Avahi client on its own poll thread and turns its state changes into two callbacks,
 * running and lost. When the client cannot be made, poll_ ends up null, and locked() and the
 * destructor then do nothing. Otherwise the thread starts last, once the client and the naming
 * timer are in place.
 */
#include "AvahiSession.h"

#include <sys/prctl.h>

#include <atomic>
#include <string>

#include <avahi-common/error.h>

#include "quillaro/platform/Logger.h"

namespace quillaro::transport_detail {
namespace {

const Logger& log() {
    static const Logger logger("link");
    return logger;
}

void warnOnce(int error) {
    // Shared by all sessions; the atomic exchange lets one caller log even when several fail at
    // the same time.
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true)) {
        log().error("No DNS-SD daemon (", avahi_strerror(error), "): phones are neither found nor advertised");
    }
}

struct Naming {
    std::string name;
};

void nameThread(AvahiTimeout* timeout, void* data) {
    auto* naming = static_cast<Naming*>(data);
    prctl(PR_SET_NAME, naming->name.c_str());  // the kernel keeps the first 15 bytes
    delete naming;
    (void)timeout;
}

}  // namespace

AvahiSession::AvahiSession(const char* threadName, Callbacks callbacks) : callbacks_(std::move(callbacks)) {
    poll_ = avahi_threaded_poll_new();
    if (!poll_) return;
    const AvahiPoll* api = avahi_threaded_poll_get(poll_);
    int error = 0;
    // Without flags this fails at once when no daemon runs, instead of waiting for one. It also
    // calls clientChanged() before returning, so onRunning can run on the constructing thread
    // while client_ is still unset.
    client_ = avahi_client_new(api, AvahiClientFlags(0), &AvahiSession::clientChanged, this, &error);
    if (!client_) {
        warnOnce(error);
        avahi_threaded_poll_free(poll_);
        poll_ = nullptr;
        return;
    }
    // A time in the past fires as soon as the loop runs. The name is set from there because prctl
    // names the calling thread; nameThread() deletes the Naming.
    timeval now{};
    api->timeout_new(api, &now, nameThread, new Naming{threadName});
    avahi_threaded_poll_start(poll_);
}

AvahiSession::~AvahiSession() {
    if (!poll_) return;
    // Stopping first means no callback runs during the teardown; the client then goes before the
    // poll it is registered with.
    avahi_threaded_poll_stop(poll_);
    callbacks_ = {};
    avahi_client_free(client_);
    avahi_threaded_poll_free(poll_);
}

// Not for use inside a callback from the poll thread, which already holds this lock.
void AvahiSession::locked(const std::function<void()>& work) {
    if (!poll_) return;
    avahi_threaded_poll_lock(poll_);
    work();
    avahi_threaded_poll_unlock(poll_);
}

void AvahiSession::clientChanged(AvahiClient* client, AvahiClientState state, void* data) {
    auto* self = static_cast<AvahiSession*>(data);
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        if (self->callbacks_.onRunning) self->callbacks_.onRunning(client);
        break;
    case AVAHI_CLIENT_FAILURE:
    // The daemon's host name clashed with another; it reports running again once it has a new one.
    case AVAHI_CLIENT_S_COLLISION:
        if (self->callbacks_.onLost) self->callbacks_.onLost();
        break;
    default:
        break;
    }
}

}  // namespace quillaro::transport_detail
