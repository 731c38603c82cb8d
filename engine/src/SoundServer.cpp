/*
 * Keeps a connection to the PulseAudio server on libpulse's threaded main loop. connect blocks its
 * caller until the context is ready or has failed, woken by onState through signal. It settles
 * status_ once; isReady also asks the context for its present state, which is how a later break is
 * noticed and shared comes to replace the connection.
 */
#include "SoundServer.h"

namespace quillaro {

std::shared_ptr<SoundServer> SoundServer::shared() {
    static std::mutex mutex;
    static std::shared_ptr<SoundServer> current;
    // Held while connecting too, so callers arriving together share one new connection.
    std::lock_guard guard(mutex);
    if (!current || !current->isReady()) {
        current = connectNew();
    }
    return current;
}

std::shared_ptr<SoundServer> SoundServer::connectNew() {
    std::shared_ptr<SoundServer> server(new SoundServer());
    server->connect();
    return server;
}

SoundServer::SoundServer() {
    loop_ = pa_threaded_mainloop_new();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Quillaro");
    pa_context_set_state_callback(context_, &SoundServer::onState, this);
    pa_threaded_mainloop_start(loop_);
}

SoundServer::~SoundServer() {
    {
        Lock lock(*this);
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    // Stopping waits for the event thread to end, and that thread needs the lock, so it must be
    // released first.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

void SoundServer::onState(pa_context*, void* self) {
    static_cast<SoundServer*>(self)->signal();
}

void SoundServer::connect() {
    Lock lock(*this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error_ = pa_context_errno(context_);
    } else {
        for (;;) {
            const auto state = pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY) {
                status_ = Status::ready;
                return;
            }
            if (!PA_CONTEXT_IS_GOOD(state)) {
                error_ = pa_context_errno(context_);
                break;
            }
            // Sleeping releases the lock so that the state callback can run; the state is then
            // read again.
            pa_threaded_mainloop_wait(loop_);
        }
    }
    status_ = error_ == PA_ERR_ACCESS || error_ == PA_ERR_AUTHKEY ? Status::refused : Status::unavailable;
}

bool SoundServer::isReady() const {
    return status_ == Status::ready && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

std::string SoundServer::failureText() const {
    switch (status_) {
        case Status::refused:
            return "The sound server refuses Quillaro access to the microphone";
        case Status::unavailable:
            return "No sound server is running, so the microphone cannot be opened";
        case Status::ready:
            // Connected once, so a failure now means that the connection broke later.
            break;
    }
    return "The sound server connection was lost";
}

void SoundServer::wait(pa_operation* operation) const {
    if (operation == nullptr) {
        return;
    }
    // A broken connection ends the wait as well, so callers must cope with an unfinished result.
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && isReady()) {
        pa_threaded_mainloop_wait(loop_);
    }
    pa_operation_unref(operation);
}

}  // namespace quillaro
